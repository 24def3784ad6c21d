// The reader of dot-matrix printer streams (dotmatrixstream.h), shared by
// the files that read its commands: the text, lines and pages
// (dotmatrixstream.cpp), the graphics (dotmatrixgraphics.cpp) and ESC/P 2's
// commands with a length (escp2commands.cpp). For those files only.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "render/bitimagemodes.h"
#include "render/interleave.h"
#include "render/pageform.h"
#include "render/pagemodel.h"
#include "render/streambytes.h"
#include "render/tabstops.h"

namespace render::dotmatrix {

constexpr int kEsc = 0x1B;
constexpr int kFs = 0x1C;
// Where the head can reach: the paper's edges are out of its way. The top
// of form is where the first line of a sheet prints.
constexpr int64_t kLeftEdge = kUnitsPerInch / 6;
constexpr int64_t kTopEdge = kUnitsPerInch / 6;
// A character's baseline below the top of its line (7 of a 9-dot cell).
constexpr int64_t kAscent = 7 * UnitsOf(72);
// Continuous paper of 12 inches, the length of European fanfold paper for
// A4 sheets: longer than the sheet, so that a feed past the page's end
// comes only from a stream made for shorter paper.
constexpr int64_t kDefaultPageLength = 12 * kUnitsPerInch;
// ESC/P 2's unit for vertical positions and page formats until ESC ( U.
constexpr int64_t kDefaultUnit = UnitsOf(360);
// ESC . counts its dot distances in 1/3600 inch; finer than 1/1440 inch no
// printer prints.
constexpr int kRasterUnitsPerInch = 3600;
constexpr int kFinestRaster = 1440;

// What the first reading of a stream finds out for the drawing.
struct StreamTraits {
    bool pins24 = false;
    InterleaveSurvey interleave;
    // The row distance of the stream's first raster graphics (ESC .), when
    // no ESC ( U came before it; else 0.
    int64_t rasterRow = 0;
};

class DotMatrixReader {
public:
    // surveying: a first reading, which only finds out the stream's traits
    // (the graphics go nowhere).
    DotMatrixReader(const StreamInput& input, bool proprinter, StreamTraits traits, bool surveying, Document& doc)
        : in_(input),
          ibm_(proprinter),
          pins24_(traits.pins24),
          surveying_(surveying),
          doc_(doc),
          interleave_(traits.interleave),
          form_(kTopEdge, kDefaultPageLength),
          rasterRow_(traits.rasterRow) {
        y_ = kTopEdge;
        reset();
    }
    // Reads to the end of the stream, or (untilTwentyFourPins) only until a
    // command shows that it is for a 24-pin printer.
    void run(bool untilTwentyFourPins = false);
    StreamTraits traits() const { return StreamTraits{pins24_, interleave_, firstRasterRow_}; }

private:
    void reset();
    int64_t pitch() const { return (doubleWidth_ || lineDouble_ ? 2 : 1) * basePitch(); }
    // Condensed print: 17.1 characters per inch from pica, 20 from elite.
    int64_t basePitch() const {
        if (!condensed_) return pitch_;
        if (pitch_ == UnitsOf(10)) return 7 * UnitsOf(120);  // 7/120 inch
        return pitch_ == UnitsOf(12) ? UnitsOf(20) : pitch_;
    }
    int64_t feedUnit() const { return pins24_ ? UnitsOf(180) : UnitsOf(216); }
    // ESC ( V and v's unit. A stream that never sets one (CUPS's
    // rastertoepson) moves the paper by rows of its raster graphics: until
    // ESC ( U they count in rows of the last ESC . command (of the first
    // one before it), which is 1/360 inch, the printers' own unit, for a
    // 360-dpi raster.
    int64_t verticalMoveUnit() const { return horizontalUnit_ == 0 && rasterRow_ > 0 ? rasterRow_ : verticalUnit_; }
    // A command only a 24-pin or ESC/P 2 printer has: a first reading of an
    // Epson stream reads on as for such a printer.
    void twentyFourPins();

    void control(int c);
    void print(uint8_t c);
    void lineFeed(int64_t distance);
    // Moves the paper to y on this sheet, or on to the next sheet when y
    // lies past the page's end.
    void feedTo(int64_t y);
    void verticalTab();
    void formFeed();
    void nextSheet();
    void escape();
    void fs();
    void epsonOnly(int c);
    void ibmOnly(int c);
    bool common(int c);
    void parenthesis();
    void bitImage(const ColumnMode& mode);
    void starImage();
    void raster();
    void putRows(int64_t x, int dpiX, int64_t pitch, DotRows rows);

    int arg() { return std::max(in_.next(), 0); }
    int word() {
        int lo = arg();
        return lo + 256 * arg();
    }
    void skip(std::size_t n) { (void)in_.skip(n); }
    // The bytes up to a NUL (not included), at most most of them.
    std::vector<int> listUntilNul(std::size_t most);

    StreamBytes in_;
    bool ibm_, pins24_, surveying_;
    Document& doc_;
    InterleaveSurvey interleave_;
    PageForm form_;
    TabStops tabs_;
    int64_t x_ = 0, y_ = 0, left_ = 0;
    int64_t pitch_ = 0, spacing_ = 0, ibmStoredSpacing_ = 0;
    // ESC ( U: the unit of ESC/P 2's positions (0 until it is set; ESC $
    // and ESC \ keep their own units until then).
    int64_t pageUnit_ = kDefaultUnit, verticalUnit_ = kDefaultUnit, horizontalUnit_ = 0;
    // The distance of the last raster graphics' rows; before the first, the
    // first's as a first reading found it (0: none, or the unit was set).
    int64_t rasterRow_ = 0, firstRasterRow_ = 0;
    bool unitSeen_ = false;
    // The graphics modes ESC K, L, Y and Z stand for (ESC ? changes them).
    std::array<int, 4> klyz_{};
    // A feed went past the page's end onto this sheet: a form feed before
    // anything is printed here ends no page.
    bool fedToNextSheet_ = false;
    bool bold_ = false, condensed_ = false, doubleWidth_ = false, lineDouble_ = false;
    // ESC x 0: draft print, in which a 24-pin printer's ESC \ counts in 1/120 inch.
    bool draft_ = false;
};

}  // namespace render::dotmatrix
