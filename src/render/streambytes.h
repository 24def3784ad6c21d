// Reading a printer stream byte by byte without ever reading past its end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace render {

class StreamBytes {
public:
    explicit StreamBytes(std::string_view bytes) : bytes_(bytes) {}
    bool atEnd() const { return pos_ >= bytes_.size(); }
    std::size_t left() const { return bytes_.size() - pos_; }
    // The next byte, or -1 at the end.
    int peek() const { return atEnd() ? -1 : static_cast<uint8_t>(bytes_[pos_]); }
    // The next byte and past it, or -1 at the end.
    int next() { return atEnd() ? -1 : static_cast<uint8_t>(bytes_[pos_++]); }
    // Up to n bytes and past them; fewer at the end of the stream.
    std::string_view take(std::size_t n) {
        std::string_view s = bytes_.substr(pos_, n);
        pos_ += s.size();
        return s;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// "ESC x" for a command byte, "ESC 1Bh" style for the unprintable ones.
inline std::string CommandName(const std::string& prefix, int c) {
    if (c >= 0x21 && c < 0x7F) return prefix + static_cast<char>(c);
    static const char* hex = "0123456789ABCDEF";
    if (c < 0) return prefix + "(end)";
    return prefix + hex[c >> 4] + hex[c & 15] + "h";
}

}  // namespace render
