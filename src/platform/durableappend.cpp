/*
 * Appends whole records in a fixed order: open or create, check the file type, extend, write,
 * sync, close. Each change made to the file is also reported through recordFileChange, after the
 * system call has succeeded. The inner helpers hand up errno values, which AppendCode turns into
 * DOS codes and appendRecordsDurably into a Status.
 */
#include "platform/durableappend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/atomicfile.h"
#include "platform/filechanges.h"
#include "platform/files.h"

namespace platform {

namespace {

using Change = FileChange::Kind;

// Returns 0 or an errno value. pwrite may take only part of the bytes, so the loop goes on behind
// what was written and records each piece with its own offset.
int WriteAllAt(int fd, const std::string& path, std::string_view bytes, off_t at) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        // No progress without an error is treated as a full disk; otherwise the loop would never
        // end.
        if (w == 0) return ENOSPC;
        recordFileChange(Change::Write, path, at + static_cast<off_t>(done),
                         bytes.substr(done, static_cast<std::size_t>(w)));
        done += static_cast<std::size_t>(w);
    }
    return 0;
}

// Extends the file, writes the records and syncs; an errno value.
int AppendAt(int fd, const std::string& path, std::string_view bytes, off_t at) {
    const off_t end = at + static_cast<off_t>(bytes.size());
    // Growing the file first gives it its final length before any record is written; until then
    // the new part reads as zeros.
    if (ftruncate(fd, end) != 0) return errno;
    recordFileChange(Change::Resize, path, end);
    if (int e = WriteAllAt(fd, path, bytes, at)) return e;
    // EINVAL means that the file does not support syncing, which is not counted as a failure.
    if (fsync(fd) != 0 && errno != EINVAL) return errno;
    recordFileChange(Change::Sync, path);
    return 0;
}

// Opens the file for appending, creating it when it is missing; -1 with
// errno set on failure.
int OpenForAppend(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    // With O_EXCL a Create is recorded only when this call made the file. If another process makes
    // it in between, the open fails with EEXIST.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd >= 0) recordFileChange(Change::Create, path);
    return fd;
}

uint16_t AppendCode(std::string_view name, uint32_t recordSize, std::string_view bytes, int64_t& firstRecord) {
    firstRecord = 0;
    if (recordSize == 0 || bytes.size() % recordSize != 0) return 101;
    // A nonzero result of the hook ends the append before the file is opened or created.
    if (int e = durableStep("append")) return dosErrorFromErrno(e, true);
    const std::string path = nativePath(name);
    int fd = OpenForAppend(path);
    if (fd < 0) return dosErrorFromErrno(errno, true);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return 5;
    }
    // The division drops an incomplete record at the end: with 250 bytes and records of 100,
    // firstRecord is 2 and writing starts at 200, over the last 50 bytes.
    firstRecord = st.st_size / recordSize;
    const off_t at = static_cast<off_t>(firstRecord) * recordSize;
    // With no bytes nothing is written or synced, but a missing file has been created by now.
    int err = bytes.empty() ? 0 : AppendAt(fd, path, bytes, at);
    if (err) {
        // Cut back to the old length; should that fail, the records stay
        // behind unreferenced.
        if (ftruncate(fd, st.st_size) == 0) recordFileChange(Change::Resize, path, st.st_size);
    }
    // A failing close counts only when nothing failed earlier, so the first error is the one
    // reported.
    if (::close(fd) != 0 && !err) err = errno;
    if (err) return dosErrorFromErrno(err, true);
    durableStep("appended");
    return 0;
}

}  // namespace

Status appendRecordsDurably(std::string_view name, uint32_t recordSize, std::string_view bytes, int64_t& firstRecord) {
    return Status::fromCode(AppendCode(name, recordSize, bytes, firstRecord), name);
}

}  // namespace platform
