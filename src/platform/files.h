// DOS file semantics on POSIX files.
//
// Files are opened, read and written as the program's run time would:
// typed files of fixed-size records, untyped files (record size 1 unless
// given), and text files of lines. Every operation returns its Status
// (status.h), which names the file; an operation that fails changes nothing
// about the next one. Codes are the DOS and run-time codes: 2 file not
// found, 3 path not found, 4 too many open files, 5 access denied, 39 disk
// full (no space left, a quota or the file size limit reached), 100 read
// error (read past the end), 101 write error, 103 file not open, 104 not
// open for input, 105 not open for output. Opening a file that is open
// closes it first; should that close fail, its error is the status.
//
// Paths accept "/" and "\" as separators and an optional drive letter; a
// name that does not exist as written is matched case-insensitively.
//
// A text file on a character device hands every write on at once; on a
// disk file the buffer is written when full or on closing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform {

constexpr uint16_t kDiskFull = 39;
constexpr uint16_t kWriteError = 101;
// True for the codes of a write that failed (disk full, write error).
constexpr bool isWriteFailure(uint16_t code) { return code == kDiskFull || code == kWriteError; }

// The Linux path for a program path: separators, drive letter, and
// case-insensitive lookup of every component that does not exist as written.
std::string nativePath(std::string_view path);

// A typed or untyped file.
class DosFile {
public:
    DosFile() = default;
    explicit DosFile(std::string_view name) { assign(name); }
    ~DosFile();
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    void assign(std::string_view name) { name_ = name; }
    const std::string& name() const { return name_; }
    // Opens an existing file for reading and writing, without truncating it
    // (a file that may only be read is opened for reading).
    Status reset(uint32_t recordSize = 1);
    // Opens an existing file for reading only.
    Status resetReadOnly(uint32_t recordSize = 1);
    // Creates the file or truncates it to length 0.
    Status rewrite(uint32_t recordSize = 1);
    // 103 when the file is not open.
    Status close();
    bool isOpen() const { return fd_ >= 0; }

    // Reads one record; a short or missing record is error 100.
    Status read(void* record);
    // Reads only the first n bytes (at most the record size) of the record
    // at the position into buffer and moves behind the record: for looking
    // at a few fields of many records. A record that is not whole in the
    // file is error 100, as read gives.
    Status readFront(void* buffer, uint32_t n);
    // Reads up to count records; *got (when given) gets the number of whole
    // records read. Fewer than count is error 100 only when got is null.
    Status blockRead(void* buffer, uint32_t count, uint32_t* got = nullptr);
    // Writes one record at the current position; a short write is error 101
    // (39 for a full disk).
    Status write(const void* record);
    Status blockWrite(const void* buffer, uint32_t count);
    // Record position and size in records.
    Status seek(int64_t record);
    Status filePos(int64_t& record) const;
    Status fileSize(int64_t& records);
    // Cuts the file at the current position.
    Status truncate();
    // Forces the written data to the disk.
    Status flush();

private:
    Status ready() const;  // 103 unless open
    Status error(uint16_t code) const { return Status::error(code, name_); }
    void opened(int fd, uint32_t recordSize, bool writable);
    // Reads up to n bytes at the position into buffer; -1 on an error.
    int64_t readAt(void* buffer, std::size_t n);
    void forgetReadAhead() { aheadSize_ = 0; }
    std::string name_;
    int fd_ = -1;
    uint32_t recordSize_ = 1;
    bool writable_ = false;
    // The file position in bytes, kept here: reads and writes go to it
    // directly, with no system call to move it.
    int64_t pos_ = 0;
    // Small records read one after the other (the index of the card file)
    // are served from a block read ahead; any write, cut or reopening
    // through this object drops it. (What another writer changes inside a
    // block already read is seen once the block is read again.)
    std::vector<uint8_t> ahead_;
    int64_t aheadStart_ = 0, aheadSize_ = 0;
    int64_t lastReadEnd_ = -1;
    // The file size last seen by readFront (0 = ask again); only a size
    // larger than this one is asked for.
    int64_t knownSize_ = 0;
};

// A text file: lines of up to 255 characters. CR LF is written; CR LF or LF
// ends a line when reading.
class TextFile {
public:
    TextFile() = default;
    explicit TextFile(std::string_view name) { assign(name); }
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    void assign(std::string_view name) { name_ = name; }
    Status reset();    // open for reading
    Status rewrite();  // create or truncate for writing
    // Creates the file anew for writing: whatever lies at the name (a file,
    // a link, a FIFO) is removed first and the file is created exclusively,
    // so that no link is followed and no other name of an old file changes.
    Status rewriteFresh();
    Status append();  // open for writing at the end
    // Writes what is buffered and closes; 103 when not open.
    Status close();
    bool isOpen() const { return fd_ >= 0; }

    // Reads the next line (without its end) into line; longer lines are cut
    // to 255. At the end of the file the line is empty.
    Status readLine(std::string& line);
    // atEnd: the end of the file or a DOS end-of-file mark (1Ah) is next;
    // also true when the status is a failure.
    Status eof(bool& atEnd);
    Status write(std::string_view text);
    // The text and CR LF; a text that cannot be written gets no line end.
    Status writeLine(std::string_view text);

private:
    Status ready(bool forOutput) const;
    Status error(uint16_t code) const { return Status::error(code, name_); }
    void prepareOpen(bool forOutput);
    // True when a byte is buffered for reading; false at the end or on an
    // error (set in status).
    bool fill(Status& status);
    Status flushOut();
    std::string name_;
    int fd_ = -1;
    bool device_ = false;  // a character device: no buffering
    bool output_ = false;
    std::string buf_;
    std::size_t pos_ = 0;
};

// Whole-file helpers.
bool fileExists(std::string_view name);
// Deletes a file.
Status eraseFile(std::string_view name);
// Size in bytes, -1 when the file cannot be read.
int64_t fileSizeBytes(std::string_view name);
// DOS error code for a POSIX errno value of an open or create.
uint16_t dosErrorFromErrno(int err, bool writing);

}  // namespace platform
