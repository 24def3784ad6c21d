/*
 * Reads a regular file by offset through a descriptor that the object owns and closes. Both ways
 * of opening go through openPath(), which notes size, device and inode; openAgain() uses these to
 * make sure that the path still leads to the same file.
 */
#include "platform/readonlyfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"

namespace platform {

ReadOnlyFile::~ReadOnlyFile() { close(); }

uint16_t ReadOnlyFile::open(std::string_view name) { return openPath(nativePath(name)); }

uint16_t ReadOnlyFile::openAgain(ReadOnlyFile& other) const {
    if (fd_ < 0) return 103;
    if (uint16_t r = other.openPath(path_)) return r;
    if (other.device_ != device_ || other.inode_ != inode_) {
        other.close();
        return 5;
    }
    // Both objects keep the same size even if the file has grown in between.
    other.size_ = size_;
    return 0;
}

uint16_t ReadOnlyFile::openPath(const std::string& path) {
    // Closing first means that a failed open leaves the object closed, with size 0.
    close();
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return dosErrorFromErrno(errno, false);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return 5;
    }
    fd_ = fd;
    size_ = st.st_size;
    path_ = path;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return 0;
}

void ReadOnlyFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

// pread may deliver less than asked, so the loop goes on until n bytes are there; on an error the
// buffer may be partly filled.
uint16_t ReadOnlyFile::readAt(int64_t offset, void* buffer, std::size_t n) const {
    if (fd_ < 0) return 103;
    auto* p = static_cast<char*>(buffer);
    while (n > 0) {
        ssize_t got = ::pread(fd_, p, n, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno == EISDIR ? 5 : 100;
        if (got == 0) return 100;  // the file ends early: it shrank
        p += got;
        offset += got;
        n -= static_cast<std::size_t>(got);
    }
    return 0;
}

}  // namespace platform
