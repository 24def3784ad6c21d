#include "platform/durableappend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/atomicfile.h"
#include "platform/files.h"

namespace platform {

namespace {

int WriteAllAt(int fd, std::string_view bytes, off_t at) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        if (w == 0) return ENOSPC;
        done += static_cast<std::size_t>(w);
    }
    return 0;
}

// Extends the file, writes the records and syncs; an errno value.
int AppendAt(int fd, std::string_view bytes, off_t at) {
    if (ftruncate(fd, at + static_cast<off_t>(bytes.size())) != 0) return errno;
    if (int e = WriteAllAt(fd, bytes, at)) return e;
    if (fsync(fd) != 0 && errno != EINVAL) return errno;
    return 0;
}

}  // namespace

uint16_t appendRecordsDurably(std::string_view name, uint32_t recordSize, std::string_view bytes,
                              int64_t& firstRecord) {
    firstRecord = 0;
    if (recordSize == 0 || bytes.size() % recordSize != 0) return 101;
    if (int e = durableStep("append")) return dosErrorFromErrno(e, true);
    const std::string path = nativePath(name);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return dosErrorFromErrno(errno, true);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return 5;
    }
    firstRecord = st.st_size / recordSize;
    const off_t at = static_cast<off_t>(firstRecord) * recordSize;
    int err = bytes.empty() ? 0 : AppendAt(fd, bytes, at);
    if (err && ftruncate(fd, st.st_size) != 0) { /* the records stay unreferenced */
    }
    if (::close(fd) != 0 && !err) err = errno;
    if (err) return dosErrorFromErrno(err, true);
    durableStep("appended");
    return 0;
}

}  // namespace platform
