/*
 * Hands out stream bytes from a window that starts at pos_ in bytes_. For memory input the window
 * is the whole stream; for a seekable one it is buffer_, which refill compacts and extends. The
 * reading methods call fill first, so they touch in_ only when too few bytes are at hand.
 */
#include "render/streambytes.h"

#include <algorithm>

namespace render {

StreamBytes::StreamBytes(const StreamInput& input)
    : in_(input.in), piece_(std::max<std::size_t>(input.piece, 1)), bytes_(input.bytes) {
    if (!in_) return;
    // A reading that hit the end leaves failbit set, and seekg would then do nothing.
    in_->clear();
    in_->seekg(0);
    bytes_ = {};
}

bool StreamBytes::refill(std::size_t n) {
    if (!in_ || !*in_) return false;
    buffer_.erase(0, pos_);
    pos_ = 0;
    while (buffer_.size() < n && *in_) {
        const std::size_t at = buffer_.size();
        // Asks for a piece or the whole shortfall, whichever is more: with piece_ 7, 3 bytes left
        // and n 20 it reads 17.
        buffer_.resize(at + std::max(piece_, n - at));
        in_->read(buffer_.data() + at, static_cast<std::streamsize>(buffer_.size() - at));
        buffer_.resize(at + static_cast<std::size_t>(in_->gcount()));
    }
    // Resizing may have moved the buffer, so the view is taken anew.
    bytes_ = buffer_;
    return buffer_.size() >= n;
}

std::string_view StreamBytes::take(std::size_t n) {
    n = std::min(n, kMostTaken);
    fill(n);
    std::string_view s = bytes_.substr(pos_, n);
    pos_ += s.size();
    return s;
}

std::string_view StreamBytes::look(std::size_t n) {
    n = std::min(n, kMostTaken);
    fill(n);
    return bytes_.substr(pos_, n);
}

uint64_t StreamBytes::skip(uint64_t n) {
    uint64_t passed = 0;
    while (passed < n && fill(1)) {
        const std::size_t step = static_cast<std::size_t>(std::min<uint64_t>(n - passed, bytes_.size() - pos_));
        pos_ += step;
        passed += step;
    }
    return passed;
}

}  // namespace render
