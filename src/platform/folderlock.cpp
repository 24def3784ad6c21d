#include "platform/folderlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"

namespace platform {

FolderLockState FolderLock::acquire(std::string_view folder) {
    release();
    const std::string native = nativePath(folder);
    const char* path = native.empty() ? "." : native.c_str();
    int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
        return FolderLockState::Failed;
    }
    // flock, not fcntl: its lock belongs to this open folder, not to the
    // process, so that opening and closing the folder elsewhere in the same
    // program cannot drop it.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        ::close(fd);
        return error_ == EWOULDBLOCK ? FolderLockState::Busy : FolderLockState::Failed;
    }
    fd_ = fd;
    error_ = 0;
    return FolderLockState::Held;
}

void FolderLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace platform
