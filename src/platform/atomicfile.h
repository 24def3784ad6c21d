// Durable replacement of a whole file: at every moment, however the process
// ends, the file holds either its old or its new content.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/status.h"

namespace platform {

// Writes the bytes into a temporary file in the same folder, forces them to
// the disk, renames it over name and forces the folder. The temporary file
// is tempName, made afresh: whatever lies there (a file left by a crash, a
// link, a FIFO) is removed first and the file is created exclusively, so
// that no link is followed and no open waits; should the name be taken
// again meanwhile (or hold a folder), a name of its own, tempName.XXXXXX,
// is made instead. Returns the status, naming name. A failure before the
// rename removes the temporary file and leaves name as it was. A failure to
// force the folder comes after the rename: name then holds the new content,
// which a power cut might still take back, and *replaced (when given) is
// set; it tells whether the rename happened. A name the program may not
// write (read-only file) gives 5 without touching anything; a new file gets
// the old one's permissions. A link at name is followed: the file it names
// is replaced.
Status replaceFile(std::string_view name, std::string_view tempName, std::string_view bytes, bool* replaced = nullptr);

// Test hook, run before every system call of a durable write ("create",
// "write", "sync", "rename", "sync folder", and the steps callers announce
// with durableStep). Returning an errno value makes that step fail as if
// the system call had; the hook may also end the process there, to show
// what a crash at that moment leaves behind.
using DurableStepHook = int (*)(const char* step);
void setDurableStepHook(DurableStepHook hook);
// Runs the hook for a step of the caller's own; 0 when no hook is set.
int durableStep(const char* step);

}  // namespace platform
