// A disk file as a byte sink: a fax file made anew, or a print file that
// the letters are appended to. Bytes are gathered and written when the
// buffer is full and on closing, so a full disk may show only when the file
// is closed.
#pragma once
#include <string>
#include <string_view>

#include "platform/bytesink.h"
#include "platform/files.h"

namespace platform {

class FileSink final : public ByteSink {
public:
    FileSink() = default;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    // Opens the file for appending, and creates it when it does not exist.
    // A character device is written as it is.
    Status openAppend(std::string_view name);
    // Creates the file anew: whatever lies at the name (a file, a link, a
    // FIFO) is removed first and a new file is made, no link is followed.
    Status createFresh(std::string_view name);
    bool isOpen() const { return open_; }
    // 103 when not open; a failure of the disk (39, 101) when a full buffer
    // cannot be written.
    Status write(std::string_view bytes) override;
    // Writes what is gathered and closes the file; 103 when not open.
    Status close();

private:
    // Takes the opening's status: open when it is a success.
    Status opened(Status status);
    TextFile file_;
    std::string name_;
    bool open_ = false;
};

}  // namespace platform
