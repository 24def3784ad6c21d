/*
 * Maps the DOS read-only bit onto the file's Linux write permissions, keeping its other mode bits.
 */
#include "platform/fileattributes.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/files.h"

namespace platform {

int setFileAttributes(std::string_view name, uint8_t attributes) {
    std::string path = nativePath(name);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno == ENOTDIR ? 3 : 2;
    mode_t mode = st.st_mode & 07777;
    // Setting takes write from everyone, clearing returns it to the owner alone: 0664 becomes
    // 0444, then 0644.
    if (attributes & kAttrReadOnly) mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else mode |= S_IWUSR;
    if (chmod(path.c_str(), mode) != 0) return 5;
    return 0;
}

}  // namespace platform
