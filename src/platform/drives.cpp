/*
 * Maps the DOS view of drives and directories onto the one Linux tree: the drive is fixed, and
 * paths go through nativePath before the system calls, except in readableDirectory, which takes
 * them as written.
 */
#include "platform/drives.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/files.h"

namespace platform {

namespace {
constexpr uint8_t kDriveC = 2;
}

uint8_t currentDrive() { return kDriveC; }

void selectDrive(uint8_t) {}

std::string currentDirectory() {
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return "/";
    return buf;
}

int changeDirectory(const std::string& path) {
    std::string native = nativePath(path);
    if (chdir(native.c_str()) == 0) return 0;
    // DOS code 5 is access denied; any other failure counts as 3, path not found.
    return errno == EACCES ? 5 : 3;
}

int64_t diskFree(const std::string& path) {
    struct statvfs st;
    if (statvfs(nativePath(path).c_str(), &st) != 0) return -1;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize.
    return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

bool readableDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), R_OK | X_OK) == 0;
}

}  // namespace platform
