// DOS file attributes on Linux files. Read-only is the file's write
// permission; hidden, system and archive have no Linux counterpart and are
// accepted without effect.
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

constexpr uint8_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04, kAttrArchive = 0x20;

// Sets the attributes of a file; returns the DOS error code (0 = done,
// 2 file not found, 5 access denied).
int setFileAttributes(std::string_view name, uint8_t attributes);

}  // namespace platform
