// Durable appending of whole records to a file of fixed-size records.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/status.h"

namespace platform {

// Appends the bytes (a whole number of records of recordSize bytes) behind
// the last whole record of the file, creating the file when it is missing,
// and forces them to the disk before returning. The file reaches its new
// length in one step before the records are written into it, so however
// the process ends it holds whole records only; on an error it is cut back
// to its old length. firstRecord gets the number of the first record
// appended. Returns the status, naming name: a DOS error code of 5 for
// anything but a regular file, 101 for a full disk. The steps "append" and "appended" are
// announced to the durable step hook (atomicfile.h).
Status appendRecordsDurably(std::string_view name, uint32_t recordSize, std::string_view bytes, int64_t& firstRecord);

}  // namespace platform
