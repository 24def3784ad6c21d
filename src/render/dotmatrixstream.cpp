#include "render/dotmatrixstream.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "render/bitimagemodes.h"
#include "render/escp2raster.h"
#include "render/interleave.h"
#include "render/pageform.h"
#include "render/streambytes.h"
#include "render/tabstops.h"

namespace render {

namespace {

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
    int64_t verticalMoveUnit() const {
        return horizontalUnit_ == 0 && rasterRow_ > 0 ? rasterRow_ : verticalUnit_;
    }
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
};

void DotMatrixReader::reset() {
    pitch_ = UnitsOf(10);
    spacing_ = UnitsOf(6);
    ibmStoredSpacing_ = UnitsOf(6);
    bold_ = condensed_ = doubleWidth_ = lineDouble_ = false;
    left_ = kLeftEdge;
    x_ = left_;
    tabs_.reset();
    form_.reset(kDefaultPageLength);
    pageUnit_ = verticalUnit_ = kDefaultUnit;
    horizontalUnit_ = 0;
    klyz_ = {0, 1, 2, 3};
    if (!doc_.pageBegun()) y_ = kTopEdge;
}

void DotMatrixReader::twentyFourPins() {
    if (!ibm_) pins24_ = true;
}

void DotMatrixReader::run(bool untilTwentyFourPins) {
    const bool pins24 = pins24_;
    while (!in_.atEnd() && !(untilTwentyFourPins && pins24_ != pins24)) {
        int c = in_.next();
        if (c == kEsc) escape();
        else if (c == kFs && !ibm_) fs();
        else if (c < 0x20 || c == 0x7F) control(c);
        else print(static_cast<uint8_t>(c));
    }
}

void DotMatrixReader::print(uint8_t c) {
    doc_.putChar(x_, y_ + kAscent, pitch(), bold_, c);
    x_ += pitch();
}

void DotMatrixReader::lineFeed(int64_t distance) {
    x_ = left_;
    lineDouble_ = false;
    feedTo(y_ + distance);
}

void DotMatrixReader::feedTo(int64_t y) {
    const int64_t end = form_.pageEnd();
    if (y < end) {
        y_ = y;
        return;
    }
    // Fed past the end: what is left of the distance goes on down the next
    // sheet, unless a margin or a skip over the perforation ended the page.
    const int64_t over = form_.endsEarly() ? 0 : (y - end) % form_.length();
    nextSheet();
    y_ += over;
    fedToNextSheet_ = true;
}

void DotMatrixReader::nextSheet() {
    doc_.endPage();
    form_.newSheet();
    interleave_.pageEnded();
    y_ = form_.firstLine();
    lineDouble_ = false;
    fedToNextSheet_ = false;
}

void DotMatrixReader::formFeed() {
    x_ = left_;
    // Feeds went past the page's end and nothing has been printed since:
    // the form feed ends the page they fed out, which is ended already
    // (drivers feed a page to its end and send a form feed after it).
    if (fedToNextSheet_ && !doc_.pageBegun()) {
        fedToNextSheet_ = false;
        y_ = form_.firstLine();
        return;
    }
    nextSheet();
}

void DotMatrixReader::verticalTab() {
    if (!tabs_.anyVertical()) {
        lineFeed(spacing_);
        return;
    }
    const std::optional<int64_t> stop = tabs_.nextVertical(y_ - form_.topMargin());
    x_ = left_;
    if (stop) feedTo(form_.topMargin() + *stop);
    else formFeed();
}

void DotMatrixReader::control(int c) {
    switch (c) {
    case 0x0D: x_ = left_; break;
    case 0x0A: lineFeed(spacing_); break;
    case 0x0B: verticalTab(); break;
    case 0x0C: formFeed(); break;
    case 0x08: x_ = std::max(left_, x_ - pitch()); break;
    case 0x09:
        if (std::optional<int64_t> stop = tabs_.nextHorizontal(x_ - left_, basePitch())) x_ = left_ + *stop;
        break;
    case 0x0E: lineDouble_ = true; break;
    case 0x14: lineDouble_ = false; break;
    case 0x0F: condensed_ = true; break;
    case 0x12: condensed_ = false; break;
    default: break;  // NUL, BEL, CAN, DC1, DC3, DEL: nothing to print
    }
}

// FS 3 n: n/360 inch line spacing, as the NEC 24-pin printers have it.
void DotMatrixReader::fs() {
    const int c = in_.next();
    if (c < 0) {
        doc_.problem("the stream ends inside a command");
        return;
    }
    if (c == '3') spacing_ = arg() * UnitsOf(360);
    else doc_.unknownCommand(CommandName("FS ", c));
}

std::vector<int> DotMatrixReader::listUntilNul(std::size_t most) {
    std::vector<int> list;
    for (std::size_t i = 0; i < most && !in_.atEnd(); ++i) {
        const int b = in_.next();
        if (b == 0) break;
        list.push_back(b);
    }
    return list;
}

// Rows of dots pitch apart at the head's position: on the page drawn a
// step of the stream's finest interleave apart; in a first reading only
// looked at for how they interleave with the bands before them.
void DotMatrixReader::putRows(int64_t x, int dpiX, int64_t pitch, DotRows rows) {
    if (rows.height == 0) return;
    if (surveying_) {
        doc_.page();
        interleave_.band(y_, y_ + rows.height * pitch, pitch);
        return;
    }
    const int64_t step = interleave_.rowStep(pitch);
    rows = SpreadRows(std::move(rows), static_cast<int>(pitch / step));
    doc_.putImageRows(x, y_, dpiX, static_cast<int32_t>(kUnitsPerInch / step), rows.width, rows.height,
                      rows.bits.data());
}

// Column graphics: n columns at the head's position; the head moves past them.
void DotMatrixReader::bitImage(const ColumnMode& mode) {
    const int columns = word();
    const std::size_t size = static_cast<std::size_t>(mode.bytesPerColumn);
    std::string_view data = in_.take(static_cast<std::size_t>(columns) * size);
    const int whole = static_cast<int>(data.size() / size);
    if (whole < columns) doc_.problem("the stream ends inside a bit image");
    if (whole == 0) return;
    const int64_t pitch = UnitsOf(mode.dpiY);
    if (surveying_) {
        DotRows band;
        band.width = whole;
        band.height = mode.dots;
        putRows(x_, mode.dpiX, pitch, std::move(band));
    } else {
        putRows(x_, mode.dpiX, pitch, ColumnsToRows(data.substr(0, whole * size), mode, pitch));
    }
    x_ += static_cast<int64_t>(whole) * UnitsOf(mode.dpiX);
}

void DotMatrixReader::starImage() {
    const int m = arg();
    if (IsTwentyFourPinMode(m) && EscStarMode(m, true)) twentyFourPins();
    if (std::optional<ColumnMode> mode = EscStarMode(m, pins24_)) bitImage(*mode);
    else doc_.unknownCommand(CommandName("ESC * ", m));
}

// ESC . c v h m nL nH: m rows of n dots, v/3600 inch from row to row and
// h/3600 from dot to dot; the head moves past them.
void DotMatrixReader::raster() {
    twentyFourPins();
    const int compression = arg(), v = arg(), h = arg(), rows = arg();
    const int columns = word();
    if (!KnownRasterCompression(compression)) {
        // Its data has no length to skip it by: the bytes after it are read
        // as whatever they look like.
        doc_.unknownCommand(CommandName("ESC . ", compression));
        return;
    }
    std::string problem;
    DotRows dots = ReadRasterRows(in_, compression, rows, columns, problem);
    if (!problem.empty()) doc_.problem(problem);
    const bool drawable = v > 0 && h > 0 && kRasterUnitsPerInch % v == 0 && kRasterUnitsPerInch % h == 0 &&
                          kRasterUnitsPerInch / v <= kFinestRaster && kRasterUnitsPerInch / h <= kFinestRaster;
    if (!drawable) {
        doc_.problem("raster graphics at a resolution no printer has are left out");
        return;
    }
    const int64_t column = static_cast<int64_t>(h) * UnitsOf(kRasterUnitsPerInch);
    rasterRow_ = static_cast<int64_t>(v) * UnitsOf(kRasterUnitsPerInch);
    if (!unitSeen_ && firstRasterRow_ == 0) firstRasterRow_ = rasterRow_;
    putRows(x_, kRasterUnitsPerInch / h, rasterRow_, std::move(dots));
    x_ += columns * column;
}

void DotMatrixReader::escape() {
    int c = in_.next();
    if (c < 0) {
        doc_.problem("the stream ends inside a command");
        return;
    }
    if (common(c)) return;
    if (ibm_) ibmOnly(c);
    else epsonOnly(c);
}

// Commands both printers understand alike.
bool DotMatrixReader::common(int c) {
    switch (c) {
    case '@': reset(); return true;
    case 'E': bold_ = true; return true;
    case 'F': bold_ = false; return true;
    case 'G':
    case 'H':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
    case '<':
    case '=':
    case '>':
    case '#':
    case 'T': return true;
    case 'O': form_.setBottomSkip(0); return true;
    case 0x0F: condensed_ = true; return true;
    case 0x0E: lineDouble_ = true; return true;
    case '0': spacing_ = UnitsOf(8); return true;
    case '1': spacing_ = 7 * UnitsOf(72); return true;
    case '3': spacing_ = arg() * feedUnit(); return true;
    case 'J': feedTo(y_ + arg() * feedUnit()); return true;
    case 'W': {
        int n = arg();
        doubleWidth_ = n == 1 || n == '1';
        return true;
    }
    case 'K':
    case 'L':
    case 'Y':
    case 'Z': {
        // The Proprinter's four modes are fixed; ESC ? reassigns Epson's.
        const std::size_t which = std::string_view("KLYZ").find(static_cast<char>(c));
        const int m = ibm_ ? static_cast<int>(which) : klyz_[which];
        if (std::optional<ColumnMode> mode = EscStarMode(m, pins24_)) bitImage(*mode);
        else doc_.unknownCommand(CommandName("ESC * ", m));
        return true;
    }
    case 'C': {
        // ESC C n: n lines; ESC C 0 n: n inches.
        const int n = arg();
        form_.setLength(n == 0 ? arg() * kUnitsPerInch : n * spacing_, y_);
        return true;
    }
    case 'N': form_.setBottomSkip(arg() * spacing_); return true;
    case '-':
    case 'R':
    case 'S':
    case 'U':
    case 'k':
    case 'x':
    case 'q':
    case 'r':
    case 'w':
    case 'p':
    case 's':
    case 'a':
    case '/':
    case 'I':
    case 'm':
    case 'i': arg(); return true;
    case 'B': tabs_.setVertical(listUntilNul(17), spacing_); return true;
    case 'D': tabs_.setHorizontal(listUntilNul(33), basePitch()); return true;
    case 'b':
        arg();
        listUntilNul(17);
        return true;
    default: return false;
    }
}

// ESC ( c nL nH data: ESC/P 2's commands with a length; those that do not
// change what is printed are passed over.
void DotMatrixReader::parenthesis() {
    const int c = in_.next(), lo = in_.next(), hi = in_.next();
    if (hi < 0) {
        doc_.problem("the stream ends inside a command");
        return;
    }
    const int length = lo + 256 * hi;
    std::string_view p = in_.take(static_cast<std::size_t>(length));
    if (static_cast<int>(p.size()) < length) {
        doc_.problem("the stream ends inside a command");
        return;
    }
    auto byte = [&](std::size_t i) { return static_cast<int64_t>(static_cast<uint8_t>(p[i])); };
    auto number = [&](std::size_t at, std::size_t bytes) {
        int64_t n = 0;
        for (std::size_t i = bytes; i-- > 0;) n = n * 256 + byte(at + i);
        return n;
    };
    auto signedNumber = [&](std::size_t at, std::size_t bytes) {
        const int64_t n = number(at, bytes);
        const int64_t half = int64_t{1} << (8 * bytes - 1);
        return n >= half ? n - 2 * half : n;
    };
    switch (c) {
    case 'G': twentyFourPins(); return;
    case 'U':
        twentyFourPins();
        unitSeen_ = true;
        if (length == 1 && byte(0) > 0) {
            pageUnit_ = verticalUnit_ = horizontalUnit_ = byte(0) * UnitsOf(kRasterUnitsPerInch);
        } else if (length == 5) {
            // Page, vertical and horizontal units in 1/base inch.
            const int64_t base = number(3, 2);
            auto unit = [&](int64_t n) { return base > 0 && n > 0 && n * kUnitsPerInch % base == 0 ? n * kUnitsPerInch / base : 0; };
            if (unit(byte(0)) && unit(byte(1)) && unit(byte(2))) {
                pageUnit_ = unit(byte(0));
                verticalUnit_ = unit(byte(1));
                horizontalUnit_ = unit(byte(2));
            }
        }
        return;
    case 'C':
        if (length == 2 || length == 4) form_.setLength(number(0, length) * pageUnit_, y_);
        return;
    case 'c':
        if (length == 4 || length == 8) {
            form_.setMargins(number(0, length / 2) * pageUnit_, number(length / 2, length / 2) * pageUnit_);
            if (!doc_.pageBegun()) y_ = std::max(y_, form_.topMargin());
        }
        return;
    case 'V':
        if (length == 2 || length == 4) {
            const int64_t y = form_.topMargin() + number(0, length) * verticalMoveUnit();
            if (y < form_.pageEnd()) y_ = y;
        }
        return;
    case 'v':
        if (length == 2 || length == 4) {
            const int64_t y = y_ + signedNumber(0, length) * verticalMoveUnit();
            if (y >= form_.topMargin()) feedTo(y);
        }
        return;
    case '$':
        if (length == 4 && horizontalUnit_ > 0) x_ = left_ + number(0, 4) * horizontalUnit_;
        return;
    default: return;
    }
}

void DotMatrixReader::epsonOnly(int c) {
    switch (c) {
    case 'M': pitch_ = UnitsOf(12); return;
    case 'P': pitch_ = UnitsOf(10); return;
    case 'g': pitch_ = UnitsOf(15); return;
    case '2': spacing_ = UnitsOf(6); return;
    case 'A': spacing_ = arg() * (pins24_ ? UnitsOf(60) : UnitsOf(72)); return;
    case '+': spacing_ = arg() * UnitsOf(360); return;
    case 'l': left_ = kLeftEdge + arg() * pitch_; return;
    case 'j': y_ = std::max<int64_t>(0, y_ - arg() * feedUnit()); return;
    case 't':
    case 'Q':
    case '%': arg(); return;
    case 'e':
    case 'f':
    case 'c': skip(2); return;
    case '?': {
        // ESC ? n m: ESC n (K, L, Y or Z) prints in mode m from now on.
        const int n = arg(), m = arg();
        const std::size_t at = std::string_view("KLYZ").find(static_cast<char>(n));
        if (at != std::string_view::npos) klyz_[at] = m;
        return;
    }
    case '!': {
        int n = arg();
        pitch_ = n & 1 ? UnitsOf(12) : UnitsOf(10);
        condensed_ = n & 4;
        bold_ = n & 8;
        doubleWidth_ = n & 32;
        return;
    }
    case '$': {
        const int64_t n = word();
        x_ = left_ + n * (horizontalUnit_ ? horizontalUnit_ : UnitsOf(60));
        return;
    }
    case '\\': {
        const int16_t step = static_cast<int16_t>(word());
        const int64_t unit = horizontalUnit_ ? horizontalUnit_ : pins24_ ? UnitsOf(180) : UnitsOf(120);
        x_ = std::max(left_, x_ + step * unit);
        return;
    }
    case 'X':
    case ':': skip(3); return;
    case '(': parenthesis(); return;
    case '^': {
        const int m = arg();
        std::optional<ColumnMode> mode = NineDotMode(m);
        if (mode && !pins24_) bitImage(*mode);
        else skip(static_cast<std::size_t>(word()) * 2);
        return;
    }
    case '*': starImage(); return;
    case '.': raster(); return;
    default: doc_.unknownCommand(CommandName("ESC ", c));
    }
}

void DotMatrixReader::ibmOnly(int c) {
    switch (c) {
    case ':': pitch_ = UnitsOf(12); return;
    case 'A': ibmStoredSpacing_ = arg() * UnitsOf(72); return;
    case '2': spacing_ = ibmStoredSpacing_; return;
    case 'P': arg(); return;
    case 'X': {
        int leftColumn = arg();
        arg();
        if (leftColumn > 0) left_ = kLeftEdge + (leftColumn - 1) * pitch_;
        return;
    }
    case '\\': {
        // The next n bytes print as characters, control codes included.
        int n = word();
        for (int i = 0; i < n && !in_.atEnd(); ++i) print(static_cast<uint8_t>(in_.next()));
        return;
    }
    case '^':
        if (!in_.atEnd()) print(static_cast<uint8_t>(in_.next()));
        return;
    case '[': {
        arg();
        skip(static_cast<std::size_t>(word()));
        return;
    }
    default: doc_.unknownCommand(CommandName("ESC ", c));
    }
}

}  // namespace

void ReadDotMatrixStream(const StreamInput& input, bool proprinter, Document& doc) {
    // The first readings' pages are dropped. Steps read before a 24-pin
    // command are read in the wrong unit: such a stream is read once more
    // as for a 24-pin printer from its start.
    StreamTraits traits;
    for (bool untilTwentyFourPins : {true, false}) {
        Document scratch([](Page&&) {});
        DotMatrixReader look(input, proprinter, StreamTraits{traits.pins24, {}, 0}, true, scratch);
        look.run(untilTwentyFourPins && !proprinter);
        traits = look.traits();
        if (!traits.pins24) break;
    }
    DotMatrixReader(input, proprinter, traits, false, doc).run();
}

}  // namespace render
