// The sheet a PCL XL page is painted on: one bit a dot, painted through
// the page's raster operation with a source (a shape, an image, a glyph)
// and a texture (the brush or pen, gray levels halftoned to dots).
// Shapes are polygons filled by the dots whose centres they hold.
#pragma once
#include <cstdint>
#include <vector>

namespace render {

// A brush or pen: none, or a gray level from 0 (black) to 255 (white).
struct XlPaint {
    bool none = false;
    int gray = 0;
};

// How dots are painted: the raster operation (ROP3, with white as 1) and
// whether white source and texture dots leave the sheet as it is.
struct XlInk {
    XlPaint texture;
    int rop = 252;
    bool sourceTransparent = false, paintTransparent = false;
};

struct XlPoint {
    double x = 0, y = 0;
};
using XlPolygon = std::vector<XlPoint>;

// Dots [left, right) x [top, bottom) that painting may touch.
struct XlClip {
    double left = 0, top = 0, right = 0, bottom = 0;
};

class XlCanvas {
public:
    XlCanvas() = default;
    // A white sheet; painting stops once it has taken mostWork (see
    // exhausted()).
    XlCanvas(int32_t width, int32_t height, uint64_t mostWork = kMostWork);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    bool black(int32_t x, int32_t y) const { return (bits_[index(x, y)] >> (7 - x % 8)) & 1; }
    // Rows of (width + 7) / 8 bytes, the leftmost dot in bit 7, black set.
    const std::vector<uint8_t>& bits() const { return bits_; }
    // No dot is black.
    bool blank() const;
    void setClip(const XlClip& clip) { clip_ = clip; }
    const XlClip& clip() const { return clip_; }
    XlClip whole() const { return {0, 0, static_cast<double>(width_), static_cast<double>(height_)}; }

    // The gray level's halftone at a dot: true when the dot is white.
    static bool HalftoneWhite(int gray, int32_t x, int32_t y);
    // Fills the polygons with a black source (nonzero winding, or even-odd);
    // each polygon is closed.
    void fill(const std::vector<XlPolygon>& polygons, bool evenOdd, const XlInk& ink);
    // The lines through the points, width wide (at least one dot) and the
    // dots they touch at their edges; closed
    // ones join their last point to the first. Square ends where lines
    // meet, so that corners are whole.
    void stroke(const std::vector<XlPolygon>& lines, const std::vector<bool>& closed, double width,
                const XlInk& ink);
    // One row of a picture of sourceWidth dots, each a gray level (or
    // kTransparent, left as it is), stretched over [left, right) of the
    // canvas rows [top, bottom).
    static constexpr int kTransparent = 256;
    // The work a page may take, in bytes of rows painted: some thirty times
    // every dot of an A4 sheet at 600 dots an inch. A stream that asks for
    // more (a damaged one, or one made to hang its reader) stops painting
    // there.
    static constexpr uint64_t kMostWork = uint64_t{1} << 27;
    bool exhausted() const { return work_ > mostWork_; }
    void paintRow(const std::vector<int>& grays, double left, double right, double top, double bottom,
                  const XlInk& ink);

    // The same for a row of count dots, one for one on the canvas from
    // dot x on: bits (bit 7 first) set where the dot is white.
    void paintWhiteBits(const uint8_t* bits, int32_t count, int32_t x, double top, double bottom, const XlInk& ink);

private:
    std::size_t index(int32_t x, int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_) + static_cast<std::size_t>(x / 8);
    }
    // Dots [first, last] of the span that lie inside the clip.
    bool clipped(int32_t& first, int32_t& last, int32_t y) const;
    // Paints the dots of row y whose bits are set in touched (bytes from
    // the one holding dot first on), white source dots set in sourceWhite.
    void paintBits(int32_t y, int32_t first, int32_t last, const uint8_t* sourceWhite, const uint8_t* touched,
                   const XlInk& ink);
    // Paints dots [first, last] of row y with a black source.
    void paintSpan(int32_t y, int32_t first, int32_t last, const XlInk& ink);

    void spend(uint64_t work) { work_ += work; }

    int32_t width_ = 0, height_ = 0, stride_ = 0;
    uint64_t work_ = 0, mostWork_ = kMostWork;
    std::vector<uint8_t> bits_;
    XlClip clip_;
};

}  // namespace render
