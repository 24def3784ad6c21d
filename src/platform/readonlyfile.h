// A regular file opened for reading at any offset, for tools that read many
// parts of a large file (the companion command's card file readers). Reads
// do not move a shared position, so several threads may read one file at
// once. Anything but a regular file (a folder, a FIFO, a device) is refused
// when opened, so that no read can block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Opens the file (a program path, see nativePath). Returns 0 or the DOS
    // error code: 2 missing, 5 no rights or not a regular file, ...
    uint16_t open(std::string_view name);
    // Opens the same file once more into other (which then reads through
    // a descriptor of its own: threads that share one descriptor contend
    // for it on every read). 5 when the name now is another file.
    uint16_t openAgain(ReadOnlyFile& other) const;
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // The size in bytes when it was opened.
    int64_t size() const { return size_; }
    // Reads n bytes at the byte offset. Returns 0, 100 when the file ends
    // before them (it shrank since it was opened), or another DOS code.
    uint16_t readAt(int64_t offset, void* buffer, std::size_t n) const;

private:
    friend class ReadBatch;  // queues reads on the descriptor
    uint16_t openPath(const std::string& path);
    std::string path_;
    int fd_ = -1;
    int64_t size_ = 0;
    uint64_t device_ = 0, inode_ = 0;
};

}  // namespace platform
