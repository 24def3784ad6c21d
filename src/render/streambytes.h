// Reading a printer stream byte by byte without ever reading past its end:
// from memory, or from a seekable stream (a file of any size) a piece at a
// time, so that little of it is held at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace render {

// Where a printer stream's bytes are: in memory (in is null), or in a
// seekable stream, which every reading starts again from its beginning and
// reads piece bytes at a time.
struct StreamInput {
    std::string_view bytes;
    std::istream* in = nullptr;
    std::size_t piece = 64 * 1024;
};

class StreamBytes {
public:
    // The most that take hands out at once: more than any command's data
    // that is looked at as a whole (a bit image, a raster row) needs.
    static constexpr std::size_t kMostTaken = 1 << 20;

    // Reads the input from its start.
    explicit StreamBytes(const StreamInput& input);
    explicit StreamBytes(std::string_view bytes) : StreamBytes(StreamInput{bytes, nullptr}) {}

    bool atEnd() { return !fill(1); }
    // The next byte, or -1 at the end.
    int peek() { return fill(1) ? static_cast<uint8_t>(bytes_[pos_]) : -1; }
    // The next byte and past it, or -1 at the end.
    int next() { return fill(1) ? static_cast<uint8_t>(bytes_[pos_++]) : -1; }
    // Up to n bytes (at most kMostTaken) and past them; fewer at the end of
    // the stream. Valid until the next call.
    std::string_view take(std::size_t n);
    // Up to n bytes (at most kMostTaken) without passing them. Valid until
    // the next call.
    std::string_view look(std::size_t n);
    // Past up to n bytes; fewer at the end of the stream. Returns how many.
    uint64_t skip(uint64_t n);

private:
    // True when at least n bytes lie at hand from pos_, reading more if
    // the stream has them.
    bool fill(std::size_t n) { return bytes_.size() - pos_ >= n || refill(n); }
    bool refill(std::size_t n);

    std::istream* in_ = nullptr;
    std::size_t piece_;
    std::string buffer_;      // what has been read from in_ and not yet passed
    std::string_view bytes_;  // the bytes at hand: the whole stream, or buffer_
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
