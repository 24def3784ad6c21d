/*
 * Paints filled shapes, lines and picture rows as black and white dots on a sheet of one bit a
 * dot. Lines become four-cornered polygons, polygons become spans of dots, and spans and picture
 * rows alike end in paintBits, which alone changes the sheet once it is built. Coordinates turn
 * into dots through one rounding rule, so shapes that share an edge neither overlap nor leave a
 * gap. The clip in force at the time of a call limits what it paints. The work counter only grows,
 * so once it has passed its bound the later calls leave the sheet unchanged.
 */
#include "render/pclxlcanvas.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// An ordered 8 x 8 threshold matrix: gray levels become evenly spread dots.
constexpr int kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// The first dot whose centre lies at or right of x (far off the sheet
// for coordinates beyond any sheet, none of them a number included).
int32_t FirstDot(double x) {
    // True for NaN alone, which would pass through the clamp and make the conversion to an integer
    // undefined.
    if (!(x == x)) return -(1 << 30);
    // The clamp keeps the result within 32 bits. A centre exactly at x belongs to the right: 2.5
    // gives dot 2, 2.6 gives dot 3.
    return static_cast<int32_t>(std::ceil(std::clamp(x, -1e9, 1e9) - 0.5));
}

// Where an edge meets the centre line of a row; direction is 1 for an edge drawn downwards and -1
// for one drawn upwards.
struct Crossing {
    double x;
    int direction;
};

}  // namespace

// A negative size counts as zero. stride_ is computed from width_, so width_ has to stay declared
// before it; 13 dots take 2 bytes.
XlCanvas::XlCanvas(int32_t width, int32_t height, uint64_t mostWork)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), stride_((width_ + 7) / 8), mostWork_(mostWork) {
    bits_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_), 0);
    // A default XlClip is empty, so without this nothing could be painted until setClip was
    // called.
    clip_ = whole();
}

// Looks at whole bytes, the unused bits at the end of a row included. That works because painting
// stops at dot width_ - 1 and leaves those bits zero.
bool XlCanvas::blank() const {
    return std::all_of(bits_.begin(), bits_.end(), [](uint8_t b) { return b == 0; });
}

bool XlCanvas::HalftoneWhite(int gray, int32_t x, int32_t y) {
    if (gray <= 0) return false;
    if (gray >= 255) return true;
    // The subtracted 127 rounds to the nearest number of white dots in the 64 of a tile: gray 128
    // passes for matrix values 0 to 31, which is 32 dots, exactly half.
    return gray * 64 >= (kBayer[y & 7][x & 7] + 1) * 255 - 127;
}

// Eight dots of a byte at once: each of the raster operation's eight
// terms (texture, source and sheet white or not) adds its dots.
void XlCanvas::paintBits(int32_t y, int32_t first, int32_t last, const uint8_t* sourceWhite, const uint8_t* touched,
                         const XlInk& ink) {
    // The halftone repeats every eight dots: one byte holds a row of it.
    uint8_t t = 0;
    for (int32_t x = 0; x < 8; ++x)
        if (ink.texture.none || HalftoneWhite(ink.texture.gray, x, y)) t |= static_cast<uint8_t>(0x80 >> x);
    const int32_t firstByte = first / 8, lastByte = last / 8;
    spend(static_cast<uint64_t>(lastByte - firstByte + 1));
    // The work is counted before painting, so the row that passes the bound is itself left out.
    if (exhausted()) return;
    for (int32_t k = firstByte; k <= lastByte; ++k) {
        const uint8_t s = sourceWhite[k - firstByte];
        uint8_t m = touched[k - firstByte];
        // Transparency only takes dots out of the mask; the raster operation below knows nothing
        // of it.
        if (ink.sourceTransparent) m &= static_cast<uint8_t>(~s);
        if (ink.paintTransparent) m &= static_cast<uint8_t>(~t);
        if (!m) continue;
        uint8_t& byte = bits_[index(k * 8, y)];
        // The sheet stores black as 1 while the raster operation counts white as 1, so the byte is
        // turned over here and the result is turned back when it is stored.
        const uint8_t d = static_cast<uint8_t>(~byte);
        uint8_t white = 0;
        // Bit 2 of term stands for a white texture, bit 1 for a white source, bit 0 for a white
        // sheet. Operation 252 has all bits but 0 and 1 set, so a dot turns black just where
        // texture and source are both black, whatever the sheet holds.
        for (int term = 0; term < 8; ++term)
            if ((ink.rop >> term) & 1)
                white |= static_cast<uint8_t>((term & 4 ? t : ~t) & (term & 2 ? s : ~s) & (term & 1 ? d : ~d));
        byte = static_cast<uint8_t>((byte & ~m) | (~white & m));
    }
}

void XlCanvas::paintSpan(int32_t y, int32_t first, int32_t last, const XlInk& ink) {
    const std::size_t bytes = static_cast<std::size_t>(last / 8 - first / 8 + 1);
    std::vector<uint8_t> source(bytes, 0), touched(bytes, 0xFF);
    // Needs 0 <= first <= last, which clipped() ensures. When both ends fall in one byte the two
    // masks meet: dots 10 to 13 give 3F and FC, together 3C.
    touched.front() &= static_cast<uint8_t>(0xFF >> (first % 8));
    touched.back() &= static_cast<uint8_t>(0xFF << (7 - last % 8));
    paintBits(y, first, last, source.data(), touched.data(), ink);
}

// Narrows first and last in place. They are inclusive while the clip's right edge is not: a right
// edge of 30 makes 29 the last dot.
bool XlCanvas::clipped(int32_t& first, int32_t& last, int32_t y) const {
    if (y < std::max(0, FirstDot(clip_.top)) || y >= std::min(height_, FirstDot(clip_.bottom))) return false;
    first = std::max({first, 0, FirstDot(clip_.left)});
    last = std::min({last, width_ - 1, FirstDot(clip_.right) - 1});
    return first <= last;
}

// Edges sorted by their top; each row looks only at the edges that cross
// it, so that a path of many small shapes costs what its shapes do.
void XlCanvas::fill(const std::vector<XlPolygon>& polygons, bool evenOdd, const XlInk& ink) {
    struct Edge {
        XlPoint a, b;  // a above b
        int direction;
    };
    std::vector<Edge> edges;
    for (const XlPolygon& p : polygons)
        for (std::size_t i = 0; i < p.size(); ++i) {
            const XlPoint& a = p[i];
            const XlPoint& b = p[(i + 1) % p.size()];
            // A level edge crosses no centre line and would divide by zero below. Edges with
            // infinite or NaN ends are dropped too, which also keeps the sort by top in order.
            if (a.y == b.y || !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
                continue;
            edges.push_back(a.y < b.y ? Edge{a, b, 1} : Edge{b, a, -1});
        }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.a.y < r.a.y; });
    spend(edges.size());
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::size_t next = 0;
    const int32_t endRow = std::min(height_, FirstDot(std::min(clip_.bottom, height_ + 1.0)));
    for (int32_t y = std::max(0, FirstDot(std::max(clip_.top, -1.0))); y < endRow && !exhausted(); ++y) {
        const double centre = y + 0.5;
        while (next < edges.size() && edges[next].a.y <= centre) active.push_back(&edges[next++]);
        // An edge counts from its top up to but not including its bottom, so a corner where one
        // edge ends and the next goes on is crossed once, not twice.
        active.erase(std::remove_if(active.begin(), active.end(), [centre](const Edge* e) { return e->b.y <= centre; }),
                     active.end());
        if (active.empty()) {
            if (next == edges.size()) break;
            // Straight on to the row of the next edge.
            y = std::max(y, FirstDot(std::min(edges[next].a.y, static_cast<double>(height_))) - 1);
            // The loop's own step adds the row taken off above: for an edge starting at 100, y
            // becomes 99 here and 100 at the next turn.
            continue;
        }
        spend(active.size());
        crossings.clear();
        for (const Edge* e : active)
            crossings.push_back({e->a.x + (centre - e->a.y) * (e->b.x - e->a.x) / (e->b.y - e->a.y), e->direction});
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            // For two nested boxes drawn the same way the sums run -1, -2, -1, 0, so all three
            // gaps are filled; even-odd gives 1, 0, 1, 0 and leaves the middle white. The gaps do
            // not overlap, so a dot is painted once per fill, which matters for operations that
            // depend on the sheet.
            winding = evenOdd ? winding ^ 1 : winding + crossings[i].direction;
            if (winding == 0) continue;
            int32_t first = FirstDot(std::max(crossings[i].x, -1.0));
            int32_t last = FirstDot(std::min(crossings[i + 1].x, static_cast<double>(width_) + 1)) - 1;
            if (clipped(first, last, y)) paintSpan(y, first, last, ink);
        }
    }
}

void XlCanvas::stroke(const std::vector<XlPolygon>& lines, const std::vector<bool>& closed, double width,
                      const XlInk& ink) {
    // A line covers the dots it touches, as a printer's rasteriser draws
    // it: half a dot more on each side than the dots whose centres it holds.
    const double half = std::max(width, 1.0) / 2 + 0.5;
    std::vector<XlPolygon> quads;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const XlPolygon& line = lines[l];
        // A missing entry in closed means open, and fewer than three points make no ring. An open
        // line of a single point has no segment and draws nothing.
        const bool ring = l < closed.size() && closed[l] && line.size() > 2;
        const std::size_t segments = ring ? line.size() : line.size() - (line.empty() ? 0 : 1);
        for (std::size_t i = 0; i < segments; ++i) {
            XlPoint a = line[i], b = line[(i + 1) % line.size()];
            const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
            // Two equal points have no direction to widen across, so they become an upright square
            // of the line's width.
            if (length == 0) {
                quads.push_back({{a.x - half, a.y - half}, {a.x + half, a.y - half}, {a.x + half, a.y + half},
                                 {a.x - half, a.y + half}});
                continue;
            }
            const double ux = dx / length * half, uy = dy / length * half;
            // Ends where another line continues reach out half the width.
            if (ring || i > 0) a = {a.x - ux, a.y - uy};
            if (ring || i + 1 < segments) b = {b.x + ux, b.y + uy};
            XlPolygon quad = {{a.x + uy, a.y - ux}, {b.x + uy, b.y - ux}, {b.x - uy, b.y + ux}, {a.x - uy, a.y + ux}};
            quads.push_back(std::move(quad));
        }
    }
    // All quads turn the same way, so that overlaps add up and join.
    for (XlPolygon& q : quads) {
        double area = 0;
        for (std::size_t i = 0; i < q.size(); ++i)
            area += q[i].x * q[(i + 1) % q.size()].y - q[(i + 1) % q.size()].x * q[i].y;
        // The sign of the area tells which way a quad turns. Left opposite, two overlapping quads
        // would sum to zero at a joint and leave a hole there.
        if (area < 0) std::reverse(q.begin(), q.end());
    }
    fill(quads, false, ink);
}

void XlCanvas::paintRow(const std::vector<int>& grays, double left, double right, double top, double bottom,
                        const XlInk& ink) {
    if (grays.empty() || right <= left) return;
    const double step = (right - left) / static_cast<double>(grays.size());
    const int32_t firstRow = std::max({0, FirstDot(std::max(top, -1.0)), FirstDot(std::max(clip_.top, -1.0))});
    const int32_t endRow =
        std::min({height_, FirstDot(std::min(bottom, height_ + 1.0)), FirstDot(std::min(clip_.bottom, height_ + 1.0))});
    int32_t first = FirstDot(std::max(left, -1.0)), last = FirstDot(std::min(right, width_ + 1.0)) - 1;
    // The clip's left and right edges are the same for all rows, so testing the first row settles
    // the span for the rest.
    if (firstRow >= endRow || !clipped(first, last, firstRow)) return;
    // The picture's column under each dot of the span.
    std::vector<uint32_t> columns(static_cast<std::size_t>(last - first + 1));
    // Each dot takes the column under its centre: four grays over [0, 16) are 4 dots each, and dot
    // 5 gives 5.5 / 4, column 1. The clamp holds rounding at the edges inside the list.
    for (int32_t x = first; x <= last; ++x)
        columns[static_cast<std::size_t>(x - first)] = static_cast<uint32_t>(
            std::clamp((x + 0.5 - left) / step, 0.0, static_cast<double>(grays.size() - 1)));
    const std::size_t bytes = static_cast<std::size_t>(last / 8 - first / 8 + 1);
    std::vector<uint8_t> source(bytes), touched(bytes);
    // The source is built anew for each row because the halftone depends on y as well as x.
    for (int32_t y = firstRow; y < endRow && !exhausted(); ++y) {
        spend(columns.size());
        std::fill(source.begin(), source.end(), 0);
        std::fill(touched.begin(), touched.end(), 0);
        for (int32_t x = first; x <= last; ++x) {
            const int gray = grays[columns[static_cast<std::size_t>(x - first)]];
            // The dot's bit in touched stays clear, so paintBits keeps what the sheet has there.
            if (gray == kTransparent) continue;
            const std::size_t at = static_cast<std::size_t>(x / 8 - first / 8);
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
            touched[at] |= bit;
            if (HalftoneWhite(gray, x, y)) source[at] |= bit;
        }
        paintBits(y, first, last, source.data(), touched.data(), ink);
    }
}

void XlCanvas::paintWhiteBits(const uint8_t* bits, int32_t count, int32_t x, double top, double bottom,
                              const XlInk& ink) {
    const int32_t firstRow = std::max({0, FirstDot(std::max(top, -1.0)), FirstDot(std::max(clip_.top, -1.0))});
    const int32_t endRow =
        std::min({height_, FirstDot(std::min(bottom, height_ + 1.0)), FirstDot(std::min(clip_.bottom, height_ + 1.0))});
    int32_t first = x, last = x + count - 1;
    if (count <= 0 || firstRow >= endRow || !clipped(first, last, firstRow)) return;
    const auto sourceBit = [&](int32_t dot) {
        const int32_t i = dot - x;
        return (bits[i / 8] >> (7 - i % 8)) & 1;
    };
    const std::size_t bytes = static_cast<std::size_t>(last / 8 - first / 8 + 1);
    std::vector<uint8_t> source(bytes, 0), touched(bytes, 0xFF);
    touched.front() &= static_cast<uint8_t>(0xFF >> (first % 8));
    touched.back() &= static_cast<uint8_t>(0xFF << (7 - last % 8));
    // The remainder of a negative x is negative in C++; -3 has to become 5 for the position within
    // a byte.
    const int32_t shift = x % 8 < 0 ? x % 8 + 8 : x % 8;
    for (std::size_t k = 0; k < bytes; ++k) {
        const int32_t dot = (first / 8 + static_cast<int32_t>(k)) * 8;
        // A byte is copied whole only if the picture is aligned with the sheet and all eight dots
        // lie in the span; at the ends, single dots are read so that nothing outside the row is
        // touched.
        if (shift == 0 && dot >= first && dot + 7 <= last) {
            source[k] = bits[(dot - x) / 8];
            continue;
        }
        uint8_t b = 0;
        for (int32_t i = 0; i < 8; ++i)
            if (dot + i >= first && dot + i <= last && sourceBit(dot + i)) b |= static_cast<uint8_t>(0x80 >> i);
        source[k] = b;
    }
    // The rows share one source, as no halftone is applied to it. The loop needs no test of its
    // own for the work bound, since paintBits returns at once when it is passed.
    for (int32_t y = firstRow; y < endRow; ++y) paintBits(y, first, last, source.data(), touched.data(), ink);
}

}  // namespace render
