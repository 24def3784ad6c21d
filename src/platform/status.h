// The result of a file operation, as a value: success, or the DOS or run-time
// code the program's messages are made from (2 file not found, 3 path not
// found, 4 too many open files, 5 access denied, 100 read error, 101 write
// error, 103 file not open, ...) together with the name of the file it
// concerns. A status is returned, never kept: the caller reads it, and the
// screen that acted shows it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class [[nodiscard]] Status {
public:
    Status() = default;  // success
    static Status ok() { return Status(); }
    static Status error(uint16_t code, std::string_view file = {}) { return Status(code, std::string(file)); }
    // Success for code 0, else the failure.
    static Status fromCode(uint16_t code, std::string_view file = {}) { return code ? error(code, file) : Status(); }

    bool isOk() const { return code_ == 0; }
    // 0 for success.
    uint16_t code() const { return code_; }
    // The file the failure concerns; may be empty.
    const std::string& file() const { return file_; }

    // The first failure of a sequence of steps: keeps this one when it is a
    // failure already, else takes next.
    Status& update(Status next) {
        if (isOk()) *this = std::move(next);
        return *this;
    }

private:
    Status(uint16_t code, std::string file) : code_(code), file_(std::move(file)) {}
    uint16_t code_ = 0;
    std::string file_;
};

}  // namespace platform
