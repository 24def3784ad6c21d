// What DOS tells about its drives: the version, the media descriptor, the
// drive parameter block and the free space. The emulated PC has a 1.44 MB
// floppy drive A, a 720 KB floppy drive B and the fixed disk C, which is
// the one Linux file tree; tests can describe other drives.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

struct DosVersion {
    uint8_t major, minor;
};
DosVersion dosVersion();  // 30h

// The parts of a drive parameter block that callers look at (32h).
struct DriveParameterBlock {
    uint8_t drive = 0;  // 0 = A; another letter for a substituted drive
    uint8_t media = 0;
    uint8_t fatCount = 0;
    uint16_t sectorsPerFat = 0;
    uint16_t highestCluster = 0;
};
struct DriveDescription {
    uint8_t allocationMedia = 0;  // the media byte of the allocation information (1Ch)
    std::optional<DriveParameterBlock> parameters;
};

// Drives numbered 0 = A. A drive that does not exist has no parameter block.
DriveDescription describeDrive(uint8_t drive);
// Free bytes on the disk that holds the file path (a program path), -1
// when that cannot be told.
int64_t freeSpaceFor(std::string_view path);

// Test controls: describe a drive, and pretend a free space (-1 = the real one).
void setDriveDescription(uint8_t drive, const DriveDescription& description);
void setFreeSpaceForTests(int64_t bytes);
void resetDiskInfo();

}  // namespace platform
