#include "platform/files.h"

#include "platform/exitchain.h"
#include "platform/filechanges.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cerrno>
#include <vector>

namespace platform {

namespace {

bool exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// Finds an entry of dir whose name equals name ignoring case.
std::string matchInDirectory(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

// A signal that breaks off a waiting read or write (EINTR) is looked at:
// a termination request (SIGTERM, SIGHUP) ends the program there, as it
// does in the input loops; after any other signal the call goes on.

// Records up to this size read one after the other are read ahead in
// blocks of kReadAheadBlock bytes.
constexpr std::size_t kReadAheadLimit = 512, kReadAheadBlock = 65536;

// Reads n bytes at offset (fewer at the end of the file). Only files that
// can be read at an offset are typed or untyped files; a pipe is an error.
ssize_t preadFully(int fd, void* buf, size_t n, int64_t offset) {
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd, static_cast<char*>(buf) + done, n - done,
                            static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) {
            checkTerminationRequest();
            continue;
        }
        if (r < 0) return -1;
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(done);
}

// Writes n bytes at offset; returns how many were written, with the errno
// value of the write that stopped short in err (ENOSPC when a write took
// nothing).
size_t pwriteFully(int fd, const void* buf, size_t n, int64_t offset, int& err) {
    size_t done = 0;
    err = 0;
    while (done < n) {
        ssize_t r = ::pwrite(fd, static_cast<const char*>(buf) + done, n - done,
                             static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (r < 0 && errno == EINTR) {
            checkTerminationRequest();
            continue;
        }
        if (r <= 0) {
            err = r < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(r);
    }
    return done;
}

// Writes n bytes at the descriptor's position (text files), as pwriteFully.
size_t writeFully(int fd, const void* buf, size_t n, int& err) {
    size_t done = 0;
    err = 0;
    while (done < n) {
        ssize_t r = ::write(fd, static_cast<const char*>(buf) + done, n - done);
        if (r < 0 && errno == EINTR) {
            checkTerminationRequest();
            continue;
        }
        if (r <= 0) {
            err = r < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(r);
    }
    return done;
}

// What may be opened besides a regular file.
enum class Kinds { RegularOnly, OrCharacterDevice };

// The DOS code of an open of path that failed with err.
uint16_t openFailureCode(const std::string& path, int err, bool creating) {
    std::size_t slash = path.rfind('/');
    // DOS tells a missing folder (3) from a missing file (2).
    if (err == ENOENT && slash != std::string::npos && slash > 0 && !exists(path.substr(0, slash))) err = ENOTDIR;
    // A socket, or a FIFO that nobody reads.
    if (err == ENXIO || err == EOPNOTSUPP) err = EACCES;
    return dosErrorFromErrno(err, creating);
}

// Opens a file; on failure returns -1 with the DOS code in code. The
// program's files are regular files: anything else (a folder, a FIFO, a
// socket, a device unless allowed) is refused as access denied (5) before
// it is read or written, for a FIFO would block the program on its first
// read. The open itself never waits.
int openNative(std::string_view name, int flags, uint16_t& code, Kinds kinds = Kinds::RegularOnly) {
    std::string path = nativePath(name);
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        code = openFailureCode(path, errno, (flags & O_CREAT) != 0);
        return -1;
    }
    struct stat st;
    bool usable =
        fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || (kinds == Kinds::OrCharacterDevice && S_ISCHR(st.st_mode)));
    if (!usable) {
        ::close(fd);
        code = 5;
        return -1;
    }
    // Reads and writes wait as usual once the file is open.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    code = 0;
    return fd;
}

// Creates a new file for writing: whatever lies at the name is removed
// first, then the file is created exclusively, never through a link.
int createFresh(std::string_view name, uint16_t& code) {
    std::string path = nativePath(name);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        code = openFailureCode(path, errno == EISDIR ? EACCES : errno, true);
        return -1;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        // Taken again since the removal: not ours to write into.
        code = openFailureCode(path, errno == EEXIST ? EACCES : errno, true);
        return -1;
    }
    code = 0;
    return fd;
}

}  // namespace

uint16_t dosErrorFromErrno(int err, bool writing) {
    switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return 5;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    default: return writing ? kWriteError : 100;
    }
}

std::string nativePath(std::string_view path) {
    std::string p(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) p.erase(0, 2);
    if (p.empty() || exists(p)) return p;

    // Walk the components and replace those that exist in another case.
    std::string out = p[0] == '/' ? "/" : "";
    std::size_t i = p[0] == '/' ? 1 : 0;
    bool missing = false;
    while (i <= p.size()) {
        std::size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string comp = p.substr(i, j - i);
        if (!comp.empty()) {
            std::string cand = out + comp;
            if (!missing && !exists(cand)) {
                std::string m = matchInDirectory(out, comp);
                if (!m.empty()) cand = out + m;
                else missing = true;
            }
            out = cand;
            if (j < p.size()) out += '/';
        }
        i = j + 1;
    }
    return out;
}

// ---- DosFile ---------------------------------------------------------------

DosFile::~DosFile() {
    if (fd_ >= 0) ::close(fd_);
}

Status DosFile::ready() const { return fd_ >= 0 ? Status::ok() : error(103); }

void DosFile::opened(int fd, uint32_t recordSize, bool writable) {
    fd_ = fd;
    recordSize_ = recordSize ? recordSize : 1;
    writable_ = writable && fd >= 0;
    pos_ = 0;
    lastReadEnd_ = -1;
    knownSize_ = 0;
    forgetReadAhead();
}

Status DosFile::reset(uint32_t recordSize) {
    Status status = fd_ >= 0 ? close() : Status::ok();
    uint16_t code = 0;
    int fd = openNative(name_, O_RDWR, code);
    bool writable = true;
    if (fd < 0 && code == 5) {
        // A read-only file can still be read, as DOS opens it.
        fd = openNative(name_, O_RDONLY, code);
        writable = false;
    }
    opened(fd, recordSize, writable);
    return status.update(code ? error(code) : Status::ok());
}

Status DosFile::resetReadOnly(uint32_t recordSize) {
    Status status = fd_ >= 0 ? close() : Status::ok();
    uint16_t code = 0;
    opened(openNative(name_, O_RDONLY, code), recordSize, false);
    return status.update(code ? error(code) : Status::ok());
}

Status DosFile::rewrite(uint32_t recordSize) {
    Status status = fd_ >= 0 ? close() : Status::ok();
    const bool existed = recordingFileChanges() && exists(nativePath(name_));
    uint16_t code = 0;
    opened(openNative(name_, O_RDWR | O_CREAT | O_TRUNC, code), recordSize, true);
    if (fd_ >= 0) recordFileChange(existed ? FileChange::Kind::Resize : FileChange::Kind::Create, nativePath(name_));
    return status.update(code ? error(code) : Status::ok());
}

Status DosFile::close() {
    if (fd_ < 0) return error(103);
    int r = ::close(fd_);
    fd_ = -1;
    forgetReadAhead();
    return r != 0 ? error(dosErrorFromErrno(errno, writable_)) : Status::ok();
}

Status DosFile::read(void* record) {
    uint32_t got = 0;
    Status status = blockRead(record, 1, &got);
    if (status.isOk() && got != 1) return error(100);
    return status;
}

int64_t DosFile::readAt(void* buffer, std::size_t n) {
    if (n == 0) return 0;  // nothing to copy, not even from an empty block
    auto* out = static_cast<uint8_t*>(buffer);
    const int64_t want = static_cast<int64_t>(n);
    bool inBlock = pos_ >= aheadStart_ && pos_ + want <= aheadStart_ + aheadSize_;
    if (!inBlock && n <= kReadAheadLimit && pos_ == lastReadEnd_) {
        // A small record right behind the last one read: read a block ahead.
        // A block shorter than asked for ends at the end of the file.
        ahead_.resize(kReadAheadBlock);
        ssize_t r = preadFully(fd_, ahead_.data(), ahead_.size(), pos_);
        if (r < 0) return -1;
        aheadStart_ = pos_;
        aheadSize_ = r;
        inBlock = true;
    }
    int64_t got;
    if (inBlock) {
        got = std::min(want, aheadStart_ + aheadSize_ - pos_);
        std::memcpy(out, ahead_.data() + (pos_ - aheadStart_), static_cast<std::size_t>(got));
    } else {
        got = preadFully(fd_, out, n, pos_);
        if (got < 0) return -1;
    }
    lastReadEnd_ = pos_ + got;
    return got;
}

Status DosFile::readFront(void* buffer, uint32_t n) {
    if (Status status = ready(); !status.isOk()) return status;
    // The size is asked only when the record lies beyond the size seen last.
    const int64_t end = pos_ + static_cast<int64_t>(recordSize_);
    if (end > knownSize_) {
        struct stat st;
        if (fstat(fd_, &st) == 0) knownSize_ = st.st_size;
    }
    if (n > recordSize_ || end > knownSize_) return error(100);
    if (readAt(buffer, n) != static_cast<int64_t>(n)) return error(100);
    pos_ += recordSize_;
    return Status::ok();
}

Status DosFile::blockRead(void* buffer, uint32_t count, uint32_t* got) {
    if (got) *got = 0;
    if (Status status = ready(); !status.isOk()) return status;
    int64_t r = readAt(buffer, static_cast<size_t>(count) * recordSize_);
    if (r < 0) return error(100);
    uint32_t whole = static_cast<uint32_t>(r / recordSize_);
    // A partial record at the end is not consumed.
    pos_ += static_cast<int64_t>(whole) * recordSize_;
    if (got) *got = whole;
    else if (whole < count) return error(100);
    return Status::ok();
}

Status DosFile::write(const void* record) { return blockWrite(record, 1); }

Status DosFile::blockWrite(const void* buffer, uint32_t count) {
    if (Status status = ready(); !status.isOk()) return status;
    if (!writable_) return error(5);
    size_t n = static_cast<size_t>(count) * recordSize_;
    forgetReadAhead();
    knownSize_ = 0;
    const int64_t start = pos_;
    int err = 0;
    const auto w = static_cast<int64_t>(pwriteFully(fd_, buffer, n, start, err));
    if (w > 0 && recordingFileChanges())
        recordFileChange(FileChange::Kind::Write, nativePath(name_), start,
                         std::string_view(static_cast<const char*>(buffer), static_cast<std::size_t>(w)));
    if (err == 0) {
        pos_ = start + w;
        return Status::ok();
    }
    // Keep the file a whole number of records: take back a partial record.
    if (w > 0) {
        int64_t keep = start + (w / recordSize_) * recordSize_;
        struct stat st;
        if (fstat(fd_, &st) == 0 && st.st_size > keep && st.st_size == start + w && ftruncate(fd_, keep) == 0)
            recordFileChange(FileChange::Kind::Resize, nativePath(name_), keep);
        pos_ = keep;
    }
    return error(dosErrorFromErrno(err, true));
}

Status DosFile::seek(int64_t record) {
    if (Status status = ready(); !status.isOk()) return status;
    if (record < 0) return error(100);
    pos_ = record * recordSize_;
    return Status::ok();
}

Status DosFile::filePos(int64_t& record) const {
    record = 0;
    if (Status status = ready(); !status.isOk()) return status;
    record = pos_ / recordSize_;
    return Status::ok();
}

Status DosFile::fileSize(int64_t& records) {
    records = 0;
    if (Status status = ready(); !status.isOk()) return status;
    struct stat st;
    if (fstat(fd_, &st) != 0) return error(100);
    records = st.st_size / recordSize_;
    return Status::ok();
}

Status DosFile::truncate() {
    if (Status status = ready(); !status.isOk()) return status;
    if (!writable_) return error(5);
    forgetReadAhead();
    knownSize_ = 0;
    if (ftruncate(fd_, static_cast<off_t>(pos_)) != 0) return error(dosErrorFromErrno(errno, true));
    recordFileChange(FileChange::Kind::Resize, nativePath(name_), pos_);
    return Status::ok();
}

Status DosFile::flush() {
    if (Status status = ready(); !status.isOk()) return status;
    if (fsync(fd_) != 0 && errno != EINVAL) return error(dosErrorFromErrno(errno, true));
    if (recordingFileChanges()) recordFileChange(FileChange::Kind::Sync, nativePath(name_));
    return Status::ok();
}

// ---- TextFile --------------------------------------------------------------

TextFile::~TextFile() {
    // Nobody is left to hear of an error here: a caller that cares closes.
    if (isOpen() && output_) (void)flushOut();
    if (fd_ >= 0) ::close(fd_);
}

Status TextFile::ready(bool forOutput) const {
    if (!isOpen()) return error(103);
    if (forOutput != output_) return error(forOutput ? 105 : 104);
    return Status::ok();
}

static bool isCharacterDevice(int fd) {
    struct stat st;
    return fd >= 0 && fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
}

// Empties the buffer for the direction about to be opened.
void TextFile::prepareOpen(bool forOutput) {
    output_ = forOutput;
    buf_.clear();
    pos_ = 0;
}

Status TextFile::reset() {
    Status status = isOpen() ? close() : Status::ok();
    prepareOpen(false);
    uint16_t code = 0;
    fd_ = openNative(name_, O_RDONLY, code);
    device_ = isCharacterDevice(fd_);
    return status.update(code ? error(code) : Status::ok());
}

Status TextFile::rewrite() {
    Status status = isOpen() ? close() : Status::ok();
    prepareOpen(true);
    uint16_t code = 0;
    fd_ = openNative(name_, O_WRONLY | O_CREAT | O_TRUNC, code, Kinds::OrCharacterDevice);
    device_ = isCharacterDevice(fd_);
    return status.update(code ? error(code) : Status::ok());
}

Status TextFile::rewriteFresh() {
    Status status = isOpen() ? close() : Status::ok();
    prepareOpen(true);
    uint16_t code = 0;
    fd_ = createFresh(name_, code);
    device_ = false;
    return status.update(code ? error(code) : Status::ok());
}

Status TextFile::append() {
    Status status = isOpen() ? close() : Status::ok();
    prepareOpen(true);
    uint16_t code = 0;
    fd_ = openNative(name_, O_WRONLY | O_APPEND, code, Kinds::OrCharacterDevice);
    device_ = isCharacterDevice(fd_);
    return status.update(code ? error(code) : Status::ok());
}

Status TextFile::close() {
    if (!isOpen()) return error(103);
    Status status = output_ ? flushOut() : Status::ok();
    int r = ::close(fd_);
    fd_ = -1;
    if (r != 0) status.update(error(dosErrorFromErrno(errno, output_)));
    return status;
}

bool TextFile::fill(Status& status) {
    if (pos_ < buf_.size()) return true;
    char tmp[4096];
    ssize_t r;
    for (;;) {
        r = ::read(fd_, tmp, sizeof tmp);
        if (r >= 0 || errno != EINTR) break;
        checkTerminationRequest();
    }
    if (r < 0) {
        status.update(error(100));
        return false;
    }
    if (r == 0) return false;
    buf_.assign(tmp, static_cast<size_t>(r));
    pos_ = 0;
    return true;
}

Status TextFile::readLine(std::string& line) {
    line.clear();
    Status status = ready(false);
    if (!status.isOk()) return status;
    while (fill(status)) {
        char c = buf_[pos_];
        if (c == '\n') {
            ++pos_;
            break;
        }
        if (c == '\r') {
            ++pos_;
            if (fill(status) && buf_[pos_] == '\n') ++pos_;
            break;
        }
        if (c == 0x1A) break;  // DOS end-of-file mark: stays, so the file ends here
        if (line.size() < 255) line += c;
        ++pos_;
    }
    return status;
}

Status TextFile::eof(bool& atEnd) {
    atEnd = true;
    Status status = ready(false);
    if (!status.isOk()) return status;
    atEnd = !fill(status) || buf_[pos_] == 0x1A;
    return status;
}

Status TextFile::write(std::string_view text) {
    if (Status status = ready(true); !status.isOk()) return status;
    buf_.append(text);
    if (device_ || buf_.size() >= 4096) return flushOut();
    return Status::ok();
}

Status TextFile::writeLine(std::string_view text) {
    // A line whose text could not be written gets no line end either.
    if (Status status = write(text); !status.isOk()) return status;
    return write("\r\n");
}

Status TextFile::flushOut() {
    if (buf_.empty()) return Status::ok();
    int err = 0;
    writeFully(fd_, buf_.data(), buf_.size(), err);
    buf_.clear();
    return err ? error(dosErrorFromErrno(err, true)) : Status::ok();
}

// ---- whole files -------------------------------------------------------------

bool fileExists(std::string_view name) { return exists(nativePath(name)); }

Status eraseFile(std::string_view name) {
    if (::unlink(nativePath(name).c_str()) == 0) return Status::ok();
    return Status::error(dosErrorFromErrno(errno, true), name);
}

int64_t fileSizeBytes(std::string_view name) {
    struct stat st;
    if (stat(nativePath(name).c_str(), &st) != 0) return -1;
    return st.st_size;
}

}  // namespace platform
