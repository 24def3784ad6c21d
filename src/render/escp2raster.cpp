#include "render/escp2raster.h"

#include <algorithm>
#include <cstring>

namespace render {

namespace {

// Fills bits from a run-length compressed stream; returns the bytes filled.
std::size_t Uncompress(StreamBytes& in, std::vector<uint8_t>& bits) {
    std::size_t at = 0;
    while (at < bits.size()) {
        const int counter = in.next();
        if (counter < 0) break;
        if (counter < 128) {
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(counter) + 1, bits.size() - at);
            std::string_view literal = in.take(n);
            std::memcpy(&bits[at], literal.data(), literal.size());
            at += literal.size();
            if (literal.size() < n) break;
            // A literal run longer than what is left of the block: its rest
            // is data of no row and is passed over.
            if (n < static_cast<std::size_t>(counter) + 1) in.skip(static_cast<std::size_t>(counter) + 1 - n);
        } else {
            const int value = in.next();
            if (value < 0) break;
            const std::size_t n = std::min<std::size_t>(257 - static_cast<std::size_t>(counter), bits.size() - at);
            std::memset(&bits[at], value, n);
            at += n;
        }
    }
    return at;
}

std::size_t AsTheyAre(StreamBytes& in, std::vector<uint8_t>& bits) {
    std::size_t at = 0;
    while (at < bits.size()) {
        std::string_view piece = in.take(bits.size() - at);
        if (piece.empty()) break;
        std::memcpy(&bits[at], piece.data(), piece.size());
        at += piece.size();
    }
    return at;
}

}  // namespace

DotRows ReadRasterRows(StreamBytes& in, int compression, int rows, int columns, std::string& problem) {
    DotRows out;
    if (rows <= 0 || columns <= 0) return out;
    const std::size_t stride = static_cast<std::size_t>(columns + 7) / 8;
    out.width = columns;
    out.height = rows;
    out.bits.assign(stride * static_cast<std::size_t>(rows), 0);
    const std::size_t filled = compression == 1 ? Uncompress(in, out.bits) : AsTheyAre(in, out.bits);
    if (filled < out.bits.size()) {
        problem = "the stream ends inside raster graphics";
        out.height = static_cast<int32_t>((filled + stride - 1) / stride);
        out.bits.resize(stride * static_cast<std::size_t>(out.height));
    }
    // Dots past the last column of a row are no part of the picture.
    if (columns % 8)
        for (int32_t r = 0; r < out.height; ++r)
            out.bits[(r + 1) * stride - 1] &= static_cast<uint8_t>(0xFF << (8 - columns % 8));
    return out;
}

}  // namespace render
