// PCL XL images: the embedded data of ReadImage decompressed (none, run
// length, delta row), its pixels turned into gray levels through the color
// space, depth and palette the image was begun with, and its rows painted
// where the image lies on the canvas.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/pclxlcanvas.h"
#include "render/streambytes.h"

namespace render {

// Up to length bytes of embedded data that follow in the stream.
class XlData {
public:
    XlData(StreamBytes& in, uint64_t length) : in_(in), left_(length) {}
    // The next byte, or -1 when the data (or the stream) has ended.
    int next() {
        if (left_ == 0) return -1;
        const int c = in_.next();
        if (c < 0) cutShort_ = true, left_ = 0;
        else --left_;
        return c;
    }
    // Passes what is left; false when the stream ends first.
    bool finish() {
        if (left_ && in_.skip(left_) < left_) cutShort_ = true;
        left_ = 0;
        return !cutShort_;
    }
    uint64_t left() const { return left_; }
    bool cutShort() const { return cutShort_; }

private:
    StreamBytes& in_;
    uint64_t left_;
    bool cutShort_ = false;
};

enum class XlCompression { None = 0, RunLength = 1, Jpeg = 2, DeltaRow = 3 };

// How the pixels of an image are made.
struct XlPixels {
    bool indexed = false;
    int bits = 1;         // 1, 4 or 8 a pixel (each color component when direct)
    int components = 1;   // 3 for direct RGB
    std::vector<int> palette;  // gray levels by index
    int32_t width = 0;
    // Bytes of one row before padding.
    std::size_t rowBytes() const {
        return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits * (indexed ? 1 : components)) + 7) / 8;
    }
    // Gray levels of the row's pixels.
    std::vector<int> grays(const std::vector<uint8_t>& row) const;
    // For pixels that are only black or white, one bit each: 0 when a set
    // bit is a white pixel, 1 when a clear bit is, -1 when the pixels are
    // of other kinds.
    int whiteWhenSet() const;
};

// Rows decompressed one after the other; run-length data runs on across
// rows, a delta row changes the row before it (zero at the start).
class XlImageRows {
public:
    explicit XlImageRows(std::size_t rowBytes) : row_(rowBytes, 0) {}
    // The next row from data in that compression, rows padded to a multiple
    // of pad bytes (none and run length). False when the data ends first:
    // the row holds what was read. bigEndian is the data's byte order.
    bool read(XlData& data, XlCompression compression, int pad, bool bigEndian);
    // A new block of data begins: runs do not carry over.
    void newBlock() { runLeft_ = 0; }
    const std::vector<uint8_t>& row() const { return row_; }

private:
    bool plain(XlData& data, std::size_t padded);
    bool runLength(XlData& data, std::size_t padded);
    bool deltaRow(XlData& data, bool bigEndian);

    std::vector<uint8_t> row_;
    // A run of the run-length data that has not all been put in a row.
    std::size_t runLeft_ = 0;
    bool runRepeats_ = false;
    int runByte_ = 0;
};

// An image that BeginImage began and the ReadImage blocks that follow
// paint: pixels.width x height pixels stretched over the canvas from left,
// top, width x depth dots.
class XlImage {
public:
    XlImage() = default;
    XlImage(XlPixels pixels, int32_t height, double left, double top, double width, double depth);
    bool active() const { return active_; }
    void end() { active_ = false; }
    // Rows first to first + count - 1 (those of the image) read from data
    // and painted with ink; false when the data ends before them.
    bool paintRows(XlData& data, XlCompression compression, int pad, bool bigEndian, double first, double count,
                   XlCanvas& canvas, const XlInk& ink);

private:
    bool active_ = false;
    XlPixels pixels_;
    int32_t height_ = 0;
    double left_ = 0, top_ = 0, width_ = 0, depth_ = 0;
    XlImageRows rows_{0};
};

}  // namespace render
