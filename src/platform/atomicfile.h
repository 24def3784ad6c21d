// Durable replacement of a whole file: at every moment, however the process
// ends, the file holds either its old or its new content.
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

// Writes the bytes into tempName (a file in the same folder), forces them
// to the disk, renames tempName over name and forces the folder. Returns 0
// or the DOS error code; on failure the temporary file is removed and name
// is left as it was. A name the program may not write (read-only file) gives
// 5 without touching anything; a new file gets the old one's permissions.
uint16_t replaceFile(std::string_view name, std::string_view tempName, std::string_view bytes);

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
