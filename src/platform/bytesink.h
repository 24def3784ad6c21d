// Where output bytes go: a printer port (printerports.h), a file
// (filesink.h), standard output or memory. A sink takes the bytes of every
// write in order, or says why it could not.
#pragma once
#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all bytes after those written before. A failure tells why
    // (101 write error, 39 disk full, ...); some of the bytes may have been
    // written.
    virtual Status write(std::string_view bytes) = 0;
};

// Keeps the bytes in memory.
class MemorySink final : public ByteSink {
public:
    Status write(std::string_view bytes) override {
        bytes_.append(bytes);
        return Status::ok();
    }
    const std::string& bytes() const { return bytes_; }
    void clear() { bytes_.clear(); }

private:
    std::string bytes_;
};

// Writes to an open file descriptor of the process (standard output),
// blocking, each write at once.
class DescriptorSink final : public ByteSink {
public:
    DescriptorSink() = default;
    ~DescriptorSink();
    DescriptorSink(const DescriptorSink&) = delete;
    DescriptorSink& operator=(const DescriptorSink&) = delete;

    // Writes to a copy of fd from now on; 5 (access denied) when fd is not
    // open.
    Status open(int fd);
    // 101, or 39 for a full disk, when the write fails; 103 when not open.
    Status write(std::string_view bytes) override;

private:
    int fd_ = -1;
};

}  // namespace platform
