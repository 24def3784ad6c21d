/*
 * Decompresses the rows of a PCL XL image and paints them on the canvas. paintRows() takes one
 * block of data at a time: XlImageRows::read() unpacks the next row into a buffer that stays
 * between calls, and the row then goes to the canvas either as packed bits or as gray levels from
 * grays(). That lasting buffer is what a delta row builds on, so rows must be read in stream
 * order.
 */
#include "render/pclxlimage.h"

#include <algorithm>
#include <cmath>

namespace render {

std::vector<int> XlPixels::grays(const std::vector<uint8_t>& row) const {
    std::vector<int> out(static_cast<std::size_t>(std::max(width, 0)));
    const int perPixel = indexed ? 1 : components;
    const int most = (1 << bits) - 1;
    std::size_t bit = 0;
    // Takes the next bits of the row, highest first. With 4 bits a pixel the second sample starts
    // at bit 4, so the shift is 8 - 4 - 4 = 0 and the low half is taken. Past the end of the row
    // it yields 0.
    const auto sample = [&]() {
        const std::size_t byte = bit / 8;
        int v = 0;
        if (byte < row.size()) v = (row[byte] >> (8 - bits - static_cast<int>(bit % 8))) & most;
        bit += static_cast<std::size_t>(bits);
        return v;
    };
    for (int& gray : out) {
        if (indexed) {
            const int index = sample();
            // An index beyond the palette becomes an even gray ramp: index 5 of 15 gives 5 * 255 /
            // 15 = 85.
            gray = static_cast<std::size_t>(index) < palette.size() ? palette[static_cast<std::size_t>(index)]
                                                                     : index * 255 / most;
            continue;
        }
        int levels[3] = {0, 0, 0};
        for (int c = 0; c < perPixel && c < 3; ++c) levels[c] = sample() * 255 / most;
        // Integer weights that add up to 100, so white stays 255 and pure red gives 255 * 30 / 100
        // = 76.
        gray = perPixel == 3 ? (levels[0] * 30 + levels[1] * 59 + levels[2] * 11) / 100 : levels[0];
    }
    return out;
}

int XlPixels::whiteWhenSet() const {
    if (bits != 1) return -1;
    if (!indexed) return components == 1 ? 0 : -1;
    if (palette.size() < 2) return 0;
    // Only a pure black and white pair can be painted as bits; other palettes go through grays().
    if (palette[0] == 0 && palette[1] == 255) return 0;
    if (palette[0] == 255 && palette[1] == 0) return 1;
    return -1;
}

bool XlImageRows::plain(XlData& data, std::size_t padded) {
    for (std::size_t i = 0; i < padded; ++i) {
        const int c = data.next();
        if (c < 0) return false;
        // Padding bytes are read to keep the data in step but not stored.
        if (i < row_.size()) row_[i] = static_cast<uint8_t>(c);
    }
    return true;
}

// Runs as TIFF PackBits writes them: n from 0 to 127 takes n + 1 bytes as
// they are, n from -127 to -1 repeats the next byte 1 - n times, -128 is
// nothing.
bool XlImageRows::runLength(XlData& data, std::size_t padded) {
    std::size_t at = 0;
    while (at < padded) {
        // A run left over from the row before is used up first, before a new control byte is read.
        if (runLeft_ == 0) {
            const int n = data.next();
            if (n < 0) return false;
            if (n == 128) continue;
            runRepeats_ = n > 128;
            // Read as unsigned, -3 is 253 and repeats 257 - 253 = 4 times; 2 takes 3 bytes as they
            // are.
            runLeft_ = runRepeats_ ? static_cast<std::size_t>(257 - n) : static_cast<std::size_t>(n + 1);
            if (runRepeats_ && (runByte_ = data.next()) < 0) return false;
        }
        const int c = runRepeats_ ? runByte_ : data.next();
        if (c < 0) return false;
        if (at < row_.size()) row_[at] = static_cast<uint8_t>(c);
        ++at;
        --runLeft_;
    }
    return true;
}

// Each row: a two-byte count of its bytes, then commands that each replace
// one to eight bytes of the row before, at an offset from the end of the
// last replacement.
bool XlImageRows::deltaRow(XlData& data, bool bigEndian) {
    const int a = data.next(), b = data.next();
    if (a < 0 || b < 0) return false;
    std::size_t count = bigEndian ? static_cast<std::size_t>(a << 8 | b) : static_cast<std::size_t>(b << 8 | a);
    std::size_t at = 0;
    // Counts down the row's own bytes, so a command cannot run into the next row.
    const auto next = [&]() { return count ? (--count, data.next()) : -1; };
    // A count of 0 leaves the row equal to the one before.
    while (count) {
        const int command = next();
        if (command < 0) return false;
        std::size_t replaced = static_cast<std::size_t>(command >> 5) + 1;
        std::size_t offset = static_cast<std::size_t>(command & 31);
        // An offset of 31 goes on in further bytes until one is not 255: 31, 255, 10 makes 296.
        if (offset == 31)
            for (int more = 255; more == 255;) {
                if ((more = next()) < 0) return false;
                offset += static_cast<std::size_t>(more);
            }
        at += offset;
        for (; replaced; --replaced, ++at) {
            const int c = next();
            if (c < 0) return false;
            if (at < row_.size()) row_[at] = static_cast<uint8_t>(c);
        }
    }
    return true;
}

bool XlImageRows::read(XlData& data, XlCompression compression, int pad, bool bigEndian) {
    const std::size_t unit = static_cast<std::size_t>(std::max(pad, 1));
    // Rounded up to a multiple of pad: 10 bytes with pad 4 become 12. Delta rows carry their own
    // count and ignore it.
    const std::size_t padded = (row_.size() + unit - 1) / unit * unit;
    switch (compression) {
    case XlCompression::None: return plain(data, padded);
    case XlCompression::RunLength: return runLength(data, padded);
    case XlCompression::DeltaRow: return deltaRow(data, bigEndian);
    default: return false;
    }
}

XlImage::XlImage(XlPixels pixels, int32_t height, double left, double top, double width, double depth)
    : active_(true), pixels_(std::move(pixels)), height_(height), left_(left), top_(top), width_(width),
      depth_(depth), rows_(pixels_.rowBytes()) {}

bool XlImage::paintRows(XlData& data, XlCompression compression, int pad, bool bigEndian, double first, double count,
                        XlCanvas& canvas, const XlInk& ink) {
    // A block that starts at or past the image's end leaves no rows, and the loop is not entered.
    count = std::min(count, height_ - first);
    rows_.newBlock();
    const double rowDepth = depth_ / height_;
    // Black and white pixels one for one on the canvas go eight at a time.
    const int inverted = pixels_.whiteWhenSet();
    // The packed form needs one canvas dot for each source pixel across.
    const bool oneForOne = inverted >= 0 && width_ == pixels_.width;
    std::vector<uint8_t> white;
    for (int32_t r = 0; r < count; ++r) {
        const bool whole = rows_.read(data, compression, pad, bigEndian);
        const double top = top_ + (first + r) * rowDepth;
        if (oneForOne) {
            white = rows_.row();
            // Works on the copy: the buffer itself must stay as read for the next delta row.
            if (inverted)
                for (uint8_t& b : white) b = static_cast<uint8_t>(~b);
            canvas.paintWhiteBits(white.data(), pixels_.width, static_cast<int32_t>(std::ceil(left_ - 0.5)), top,
                                  top + rowDepth, ink);
        } else {
            canvas.paintRow(pixels_.grays(rows_.row()), left_, left_ + width_, top, top + rowDepth, ink);
        }
        // Checked after painting, so a row cut short is still shown with what it got.
        if (!whole) return false;
    }
    return true;
}

}  // namespace render
