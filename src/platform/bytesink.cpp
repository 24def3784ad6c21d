/*
 * Writes bytes to a private duplicate of a descriptor, looping until all are out or an error stops
 * it.
 */
#include "platform/bytesink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace platform {

DescriptorSink::~DescriptorSink() {
    if (fd_ >= 0) ::close(fd_);
}

Status DescriptorSink::open(int fd) {
    if (fd_ >= 0) ::close(fd_);
    // The duplicate is closed on exec, so child programs do not inherit it, and the caller's fd
    // stays open.
    fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return fd_ >= 0 ? Status::ok() : Status::error(5);
}

Status DescriptorSink::write(std::string_view bytes) {
    if (fd_ < 0) return Status::error(103);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t r = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (r > 0) {
            done += static_cast<std::size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, hence the fixed code.
        return Status::error(r < 0 ? dosErrorFromErrno(errno, true) : kWriteError);
    }
    return Status::ok();
}

}  // namespace platform
