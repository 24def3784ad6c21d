// The result of the last operation on a DosFile or TextFile as a status:
// the pending result, taken, with the file's name. The one place where the
// output code reads the files' pending result.
#pragma once
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"

namespace platform {

inline Status takeFileStatus(std::string_view name) { return Status::error(ioResult(), name); }

}  // namespace platform
