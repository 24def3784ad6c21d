/*
 * Answers questions about drives from a table in memory, and about free space from the real file
 * system unless a pretended value is set. The table and that value are shared state: the setters
 * change them and resetDiskInfo puts both back.
 */
#include "platform/diskinfo.h"

#include <map>
#include <string>

#include "platform/drives.h"
#include "platform/files.h"

namespace platform {

namespace {

std::map<uint8_t, DriveDescription> defaultDrives() {
    return {
        {0, {0xF0, DriveParameterBlock{0, 0xF0, 2, 9, 2848}}},     // 1.44 MB
        {1, {0xF9, DriveParameterBlock{1, 0xF9, 2, 3, 1423}}},     // 720 KB
        {2, {0xF8, DriveParameterBlock{2, 0xF8, 2, 256, 65524}}},  // fixed disk
    };
}

std::map<uint8_t, DriveDescription> drives = defaultDrives();
int64_t freeSpaceOverride = -1;

}  // namespace

DosVersion dosVersion() { return {6, 22}; }

DriveDescription describeDrive(uint8_t drive) {
    auto it = drives.find(drive);
    // An unknown drive gets media byte FFh and no parameter block, so callers must test parameters
    // before using it.
    if (it == drives.end()) return {0xFF, std::nullopt};
    return it->second;
}

int64_t freeSpaceFor(std::string_view path) {
    if (freeSpaceOverride >= 0) return freeSpaceOverride;
    std::string native = nativePath(path);
    std::size_t slash = native.rfind('/');
    // Measures the folder, so the file itself need not exist: /a/b.txt gives /a, /b.txt gives /
    // and b.txt gives the current directory.
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    return diskFree(folder);
}

void setDriveDescription(uint8_t drive, const DriveDescription& description) { drives[drive] = description; }
void setFreeSpaceForTests(int64_t bytes) { freeSpaceOverride = bytes; }

void resetDiskInfo() {
    drives = defaultDrives();
    freeSpaceOverride = -1;
}

}  // namespace platform
