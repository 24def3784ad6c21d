#include "render/pclstream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "render/pclpage.h"
#include "render/pclplanes.h"
#include "render/pjl.h"
#include "render/streambytes.h"

namespace render {

namespace {

constexpr int kEsc = 0x1B;
// The logical page begins this far in from the sheet's left edge, in
// portrait and in landscape.
constexpr int64_t kPortraitLeft = kUnitsPerInch / 4;
constexpr int64_t kLandscapeLeft = kUnitsPerInch / 5;
// Below the text area the printer keeps this much of the page free.
constexpr int64_t kBottomMargin = kUnitsPerInch / 2;
constexpr int64_t kPrinterDot = UnitsOf(300);
constexpr int64_t kDecipoint = UnitsOf(720);
constexpr int kTabColumns = 8;
constexpr std::size_t kMostPushed = 20;
constexpr double kLargestValue = 32767;

// One parameter of an escape sequence: ESC p g value letter.
struct Parameter {
    int family = 0, group = 0;  // the characters after ESC, group 0 when absent
    double value = 0;
    bool signedValue = false;  // + or - given: relative move
    bool haveValue = false;
    int letter = 0;  // upper case
    int key() const { return family << 16 | group << 8 | letter; }
};

constexpr int Key(int family, int group, int letter) { return family << 16 | group << 8 | letter; }

// Dots of a row that lie left of the sheet are cut off: the row's bits
// move left by n dots.
void DropLeftDots(std::vector<uint8_t>& row, int64_t n) {
    const std::size_t bytes = static_cast<std::size_t>(n / 8);
    const int bits = static_cast<int>(n % 8);
    if (bytes >= row.size()) {
        row.clear();
        return;
    }
    row.erase(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(bytes));
    if (bits == 0) return;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const uint8_t next = i + 1 < row.size() ? row[i + 1] : 0;
        row[i] = static_cast<uint8_t>(row[i] << bits | next >> (8 - bits));
    }
}

class PclReader {
public:
    PclReader(const StreamInput& input, Document& doc) : in_(input), doc_(doc), sheet_(doc.pageSize()) { reset(); }
    void run();

private:
    // The state of a printer just reset (ESC E), on the sheet size set last.
    void reset();
    void defaultMargins();
    // The logical page: where it begins on the sheet, its width and length.
    PageSize oriented() const { return landscape_ ? PageSize{sheet_.height, sheet_.width} : sheet_; }
    int64_t inset() const { return landscape_ ? kLandscapeLeft : kPortraitLeft; }
    // Where the logical page's top left corner lies on the sheet as drawn.
    // Registration moves the logical page along the sheet whichever way
    // it is turned: the landscape sheet is the portrait one turned a
    // quarter to the right, its left edge now on top.
    int64_t originX() const { return landscape_ ? inset() - registrationY_ : inset() + registrationX_; }
    int64_t originY() const { return landscape_ ? registrationX_ : registrationY_; }
    int64_t logicalWidth() const { return std::max<int64_t>(0, oriented().width - 2 * inset()); }
    int64_t logicalLength() const { return oriented().height; }
    // The first line's baseline lies three quarters of a line below the top
    // margin, on a whole printer dot.
    int64_t firstLine() const { return topMargin_ + vmi_ * 3 / 4 / kPrinterDot * kPrinterDot; }
    void newPage();
    // The page ends here if anything is on it (ESC E, a page eject).
    void ejectPrinted();
    void character(uint8_t c);
    void control(int c);
    void carriageReturn() { x_ = leftMargin_; }
    void lineFeed();
    void escape();
    void universalExit();
    void hpgl();
    bool readParameter(Parameter& p);
    void apply(const Parameter& p);
    void data(const Parameter& p);
    bool cursor(const Parameter& p);
    bool pageFormat(const Parameter& p);
    bool text(const Parameter& p);
    bool raster(const Parameter& p);
    void setOrientation(bool landscape);
    void rasterTransfer(std::size_t length, bool lastPlane);
    void rasterData(std::string_view data, bool lastPlane);
    bool putRow(const std::vector<uint8_t>& row, int64_t widest);
    void startRaster(bool atCursor);
    void endRaster() { rasterOn_ = false; }
    bool rowsMoved();
    void unknown(const Parameter& p);

    StreamBytes in_;
    Document& doc_;
    PageSize sheet_;  // portrait
    bool landscape_ = false;
    int64_t registrationX_ = 0, registrationY_ = 0;
    // The cursor on the logical page: across from its left edge, down
    // from its top.
    int64_t x_ = 0, y_ = 0;
    std::vector<std::pair<int64_t, int64_t>> pushed_;
    int64_t leftMargin_ = 0, topMargin_ = 0, textLength_ = 0;
    bool perforationSkip_ = true;
    int64_t hmi_ = 0, vmi_ = 0, unit_ = 0;
    int lineTermination_ = 0;
    bool bold_ = false;
    // Raster graphics.
    int dpi_ = 75, compression_ = 0;
    int32_t sourceWidth_ = 0;
    int64_t sourceHeight_ = 0, rowsLeft_ = -1;  // -1: no height set
    bool rasterOn_ = false;
    int64_t rasterX_ = 0;  // on the sheet
    int64_t rasterY_ = 0;  // on the logical page
    RasterPlanes planes_;
};

void PclReader::reset() {
    if (landscape_) setOrientation(false);
    hmi_ = UnitsOf(10);
    vmi_ = UnitsOf(6);
    unit_ = UnitsOf(300);
    registrationX_ = registrationY_ = 0;
    lineTermination_ = 0;
    bold_ = false;
    defaultMargins();
    dpi_ = 75;
    compression_ = 0;
    sourceWidth_ = 0;
    sourceHeight_ = 0;
    rasterOn_ = false;
    planes_.setPlanes(RasterPlaneSet::Single);
    pushed_.clear();
    x_ = 0;
    y_ = firstLine();
}

// Half an inch above and below the text, no left margin, and lines that
// pass the text area go on the next page.
void PclReader::defaultMargins() {
    topMargin_ = std::min(logicalLength(), kUnitsPerInch / 2);
    textLength_ = std::max<int64_t>(0, logicalLength() - topMargin_ - kBottomMargin);
    leftMargin_ = 0;
    perforationSkip_ = true;
}

void PclReader::run() {
    while (!in_.atEnd()) {
        int c = in_.next();
        if (c == kEsc) escape();
        else if (c < 0x20 || c == 0x7F) control(c);
        else character(static_cast<uint8_t>(c));
    }
}

void PclReader::newPage() {
    doc_.endPage();
    rasterOn_ = false;
    x_ = leftMargin_;
    y_ = firstLine();
}

void PclReader::ejectPrinted() {
    if (doc_.pageBegun()) newPage();
}

void PclReader::character(uint8_t c) {
    if (rasterOn_) endRaster();
    doc_.putChar(originX() + x_, originY() + y_, hmi_, bold_, c);
    x_ += hmi_;
}

void PclReader::lineFeed() {
    y_ += vmi_;
    const int64_t bottom = perforationSkip_ ? topMargin_ + textLength_ : logicalLength();
    if (y_ > bottom) newPage();
}

// Line termination 1 and 3 add a line feed to a carriage return, 2 and 3
// a carriage return to a line feed and a form feed.
void PclReader::control(int c) {
    switch (c) {
    case 0x0D:
        carriageReturn();
        if (lineTermination_ & 1) lineFeed();
        break;
    case 0x0A:
        if (lineTermination_ & 2) carriageReturn();
        lineFeed();
        break;
    case 0x0C:
        if (lineTermination_ & 2) carriageReturn();
        newPage();
        break;
    case 0x08: x_ = std::max<int64_t>(leftMargin_, x_ - hmi_); break;
    case 0x09: {
        if (hmi_ <= 0) break;  // no character width: no tab stops either
        int64_t column = (x_ - leftMargin_) / hmi_;
        x_ = leftMargin_ + (column / kTabColumns + 1) * kTabColumns * hmi_;
        break;
    }
    default: break;  // SI, SO and the rest print nothing
    }
}

void PclReader::escape() {
    int c = in_.next();
    if (c < 0) {
        doc_.problem("the stream ends inside a command");
        return;
    }
    if (c >= 0x21 && c <= 0x2F) {
        Parameter p;
        p.family = c;
        if (in_.peek() >= 0x60 && in_.peek() <= 0x7E) p.group = in_.next();
        while (readParameter(p)) apply(p);
        return;
    }
    switch (c) {
    case 'E':
        ejectPrinted();
        reset();
        break;
    case '9': leftMargin_ = 0; break;
    case '=': y_ = std::min(logicalLength(), y_ + vmi_ / 2); break;
    case 'Y':
    case 'Z': break;
    default: doc_.unknownCommand(CommandName("ESC ", c));
    }
}

// The end of a job: the printer resets, reads the PJL lines that follow
// and goes on with the next PCL job; a job in another language is passed
// over up to the next job.
void PclReader::universalExit() {
    ejectPrinted();
    reset();
    while (true) {
        const std::string language = SkipPjlLines(in_);
        const bool pcl5 = language.empty() || (language.compare(0, 3, "PCL") == 0 && language != "PCLXL");
        if (pcl5) return;
        doc_.problem("a job in the printer language " + language + " is skipped: it is not PCL 5");
        if (!SkipToUniversalExit(in_)) return;
    }
}

// HP-GL/2 vector graphics up to the next escape sequence (the one that
// returns to PCL) are not drawn.
void PclReader::hpgl() {
    doc_.unknownCommand("ESC %B (HP-GL/2)");
    while (in_.peek() >= 0 && in_.peek() != kEsc) in_.next();
}

// Reads the next value and letter of a sequence; false after the last
// (upper case) letter or a damaged sequence.
bool PclReader::readParameter(Parameter& p) {
    p.value = 0;
    p.haveValue = p.signedValue = false;
    bool negative = false;
    if (in_.peek() == '+' || in_.peek() == '-') {
        negative = in_.next() == '-';
        p.signedValue = true;
    }
    double scale = 0;
    for (int digits = 0; (in_.peek() >= '0' && in_.peek() <= '9') || (in_.peek() == '.' && scale == 0);) {
        int d = in_.next();
        if (d == '.') {
            scale = 0.1;
            continue;
        }
        p.haveValue = true;
        if (++digits > 9) continue;  // a value has at most a few digits; the rest is ignored
        if (scale > 0) {
            p.value += (d - '0') * scale;
            scale /= 10;
        } else {
            p.value = p.value * 10 + (d - '0');
        }
    }
    if (negative) p.value = -p.value;
    int letter = in_.next();
    if (letter < 0) {
        doc_.problem("the stream ends inside a command");
        return false;
    }
    if (letter >= 0x60 && letter <= 0x7E) {
        p.letter = letter - 0x20;
        return true;
    }
    if (letter >= 0x40 && letter <= 0x5E) {
        p.letter = letter;
        apply(p);
        return false;
    }
    doc_.unknownCommand(CommandName(std::string("ESC ") + static_cast<char>(p.family) + " ", letter));
    return false;
}

// Whether data bytes follow the parameter: raster rows and planes,
// transparent print data, downloads. DeskJet's print mode (ESC & k # W)
// has none.
bool HasData(const Parameter& p) {
    if (p.key() == Key('&', 'p', 'X')) return true;
    if (p.key() == Key('*', 'b', 'V')) return true;
    return p.letter == 'W' && p.key() != Key('&', 'k', 'W');
}

void PclReader::apply(const Parameter& p) {
    if (HasData(p)) return data(p);
    if (p.family == '%') {
        if (p.letter == 'X' && p.value == -12345) return universalExit();
        if (p.letter == 'B') return hpgl();
        if (p.letter == 'A') return;  // back to PCL from HP-GL/2
    }
    if (cursor(p) || pageFormat(p) || text(p) || raster(p)) return;
    unknown(p);
}

void PclReader::data(const Parameter& p) {
    std::size_t n = static_cast<std::size_t>(std::clamp(p.value, 0.0, 1e9));
    if (p.key() == Key('*', 'b', 'W')) return rasterTransfer(n, true);
    if (p.key() == Key('*', 'b', 'V') && planes_.planes() != RasterPlaneSet::Single) return rasterTransfer(n, false);
    if (p.letter != 'X') {
        unknown(p);
        if (in_.skip(n) < n) doc_.problem("the stream ends inside the data of a command");
        return;
    }
    for (std::size_t left = n; left > 0;) {
        std::string_view bytes = in_.take(left);
        if (bytes.empty()) {
            doc_.problem("the stream ends inside the data of a command");
            break;
        }
        for (char c : bytes) character(static_cast<uint8_t>(c));
        left -= bytes.size();
    }
}

void PclReader::unknown(const Parameter& p) {
    std::string name = std::string("ESC ") + static_cast<char>(p.family);
    if (p.group) name += static_cast<char>(p.group);
    name += " ";
    name += static_cast<char>(p.letter);
    doc_.unknownCommand(name);
}

// Cursor positions: absolute ones count across from the left edge of the
// logical page and down from the top margin, signed ones from the cursor;
// none leaves the logical page.
bool PclReader::cursor(const Parameter& p) {
    auto move = [&p](int64_t& at, int64_t step, int64_t origin, int64_t limit) {
        const int64_t d = static_cast<int64_t>(std::clamp(p.value, -kLargestValue, kLargestValue) * static_cast<double>(step));
        at = std::clamp<int64_t>(p.signedValue ? at + d : origin + d, 0, std::max<int64_t>(0, limit));
    };
    const int64_t across = logicalWidth(), down = logicalLength();
    switch (p.key()) {
    case Key('&', 'a', 'C'): move(x_, hmi_, 0, across); return true;
    case Key('&', 'a', 'H'): move(x_, kDecipoint, 0, across); return true;
    case Key('*', 'p', 'X'): move(x_, unit_, 0, across); return true;
    case Key('&', 'a', 'R'): move(y_, vmi_, firstLine(), down); return rowsMoved();
    case Key('&', 'a', 'V'): move(y_, kDecipoint, topMargin_, down); return rowsMoved();
    case Key('*', 'p', 'Y'): move(y_, unit_, topMargin_, down); return rowsMoved();
    case Key('&', 'f', 'S'):
        if (p.value == 0 && pushed_.size() < kMostPushed) pushed_.emplace_back(x_, y_);
        if (p.value == 1 && !pushed_.empty()) {
            std::tie(x_, y_) = pushed_.back();
            pushed_.pop_back();
        }
        return true;
    case Key('&', 'u', 'D'): unit_ = UnitsOf(PclUnitsPerInch(p.value)); return true;
    case Key('&', 'k', 'G'):
        if (p.value >= 0 && p.value <= 3) lineTermination_ = static_cast<int>(p.value);
        return true;
    default: return false;
    }
}

// Page size, orientation, margins, text length, line spacing,
// registration, page ejects, and the settings that change nothing drawn.
bool PclReader::pageFormat(const Parameter& p) {
    const int64_t lines = static_cast<int64_t>(std::clamp(p.value, 0.0, kLargestValue));
    switch (p.key()) {
    case Key('&', 'l', 'A'): {
        const std::optional<PageSize> size = PclPageSize(static_cast<int>(p.value));
        if (!size) return false;
        ejectPrinted();
        sheet_ = *size;
        doc_.setPageSize(oriented());
        defaultMargins();
        x_ = leftMargin_;
        y_ = firstLine();
        return true;
    }
    case Key('&', 'l', 'O'):
        if (p.value < 0 || p.value > 3 || p.value != static_cast<int>(p.value)) return false;
        ejectPrinted();
        setOrientation(static_cast<int>(p.value) % 2 == 1);
        return true;
    case Key('&', 'l', 'E'):
        // A margin below the page is ignored, as the printer does.
        if (lines * vmi_ > logicalLength()) return true;
        topMargin_ = lines * vmi_;
        textLength_ = std::max<int64_t>(0, logicalLength() - topMargin_ - kBottomMargin);
        if (!doc_.pageBegun()) y_ = firstLine();
        return true;
    case Key('&', 'l', 'F'):
        if (lines >= 1 && lines * vmi_ <= logicalLength() - topMargin_) textLength_ = lines * vmi_;
        return true;
    case Key('&', 'l', 'P'):  // page length: the sheet stays; the margins are set anew
        defaultMargins();
        return true;
    case Key('&', 'l', 'L'): perforationSkip_ = p.value != 0; return true;
    case Key('&', 'a', 'L'):
        if (p.value >= 0 && lines * hmi_ <= logicalWidth()) {
            leftMargin_ = lines * hmi_;
            x_ = std::max(x_, leftMargin_);
        }
        return true;
    case Key('&', 'l', 'D'):
        if (p.value >= 1 && p.value <= 48) vmi_ = static_cast<int64_t>(kUnitsPerInch / p.value);
        return true;
    case Key('&', 'l', 'C'): vmi_ = static_cast<int64_t>(std::clamp(p.value, 0.0, 336.0) * UnitsOf(48)); return true;
    case Key('&', 'l', 'U'):
        registrationX_ = static_cast<int64_t>(std::clamp(p.value, -kLargestValue, kLargestValue) * kDecipoint);
        return true;
    case Key('&', 'l', 'Z'):
        registrationY_ = static_cast<int64_t>(std::clamp(p.value, -kLargestValue, kLargestValue) * kDecipoint);
        return true;
    case Key('&', 'l', 'H'):  // a page eject, or a paper source, which ejects too
        ejectPrinted();
        return true;
    // Right margin, copies, duplex, media, output bin, wrap, underline.
    case Key('&', 'a', 'M'):
    case Key('&', 'l', 'X'):
    case Key('&', 'l', 'S'):
    case Key('&', 'l', 'M'):
    case Key('&', 'l', 'G'):
    case Key('&', 'l', 'T'):
    case Key('&', 's', 'C'):
    case Key('&', 'd', 'D'):
    case Key('&', 'd', '@'):
    case Key('&', 'k', 'W'): return true;
    default: return false;
    }
}

// Turning the page swaps the logical page's width and length; the page
// is drawn on a sheet turned the same way.
void PclReader::setOrientation(bool landscape) {
    landscape_ = landscape;
    doc_.setPageSize(oriented());
    defaultMargins();
    x_ = leftMargin_;
    y_ = firstLine();
}

// Pitch and stroke weight of the fixed pitch font; symbol sets and the
// other font attributes change nothing here (text prints as code page 437).
bool PclReader::text(const Parameter& p) {
    if (p.family == '(' || p.family == ')') {
        if (p.family == '(' && p.group == 's' && p.letter == 'H' && p.value >= 1 && p.value <= 100)
            hmi_ = static_cast<int64_t>(kUnitsPerInch / p.value);
        if (p.family == '(' && p.group == 's' && p.letter == 'B') bold_ = p.value >= 3;
        return true;
    }
    if (p.key() == Key('&', 'k', 'S')) {
        hmi_ = p.value == 2 ? 3 * UnitsOf(50) : p.value == 4 ? UnitsOf(12) : UnitsOf(10);
        return true;
    }
    if (p.key() == Key('&', 'k', 'H')) {
        hmi_ = static_cast<int64_t>(std::clamp(p.value, 0.0, 1200.0) * UnitsOf(120));
        return true;
    }
    return false;
}

bool PclReader::raster(const Parameter& p) {
    const int64_t count = static_cast<int64_t>(std::clamp(p.value, 0.0, kLargestValue));
    switch (p.key()) {
    case Key('*', 't', 'R'): dpi_ = PclRasterResolution(p.value); return true;
    case Key('*', 'r', 'A'):
        // Modes 1 and 3 start at the cursor, 0 and 2 at the left edge; a
        // start while rows are being sent begins again at the new place.
        startRaster(static_cast<int>(count) % 2 == 1);
        return true;
    case Key('*', 'r', 'B'): endRaster(); return true;
    case Key('*', 'r', 'C'):
        endRaster();
        compression_ = 0;
        return true;
    case Key('*', 'r', 'S'): sourceWidth_ = static_cast<int32_t>(count); return true;
    case Key('*', 'r', 'T'): sourceHeight_ = count; return true;
    case Key('*', 'r', 'U'): {
        const std::optional<RasterPlaneSet> set = RasterPlaneSetOf(p.value);
        if (set) planes_.setPlanes(*set);
        return set.has_value();
    }
    case Key('*', 'r', 'F'): return true;
    case Key('*', 'b', 'M'):
        compression_ = static_cast<int>(std::clamp(p.value, 0.0, 99.0));
        return true;
    case Key('*', 'b', 'Y'):
        // Blank rows: the rows below change the white seed row.
        if (!rasterOn_) startRaster(false);
        planes_.clearSeeds();
        if (rowsLeft_ >= 0) rowsLeft_ = std::max<int64_t>(0, rowsLeft_ - count);
        rasterY_ = std::min(rasterY_ + count * UnitsOf(dpi_), logicalLength());
        y_ = rasterY_;
        return true;
    default: return false;
    }
}

// A vertical move between raster rows moves the rows that follow, at
// the same left edge, as a Y offset does (drivers of the first LaserJets
// skip white rows so).
bool PclReader::rowsMoved() {
    if (rasterOn_) {
        rasterY_ = y_;
        planes_.clearSeeds();
    }
    return true;
}

void PclReader::startRaster(bool atCursor) {
    rasterOn_ = true;
    rasterX_ = originX() + (atCursor ? x_ : 0);
    rasterY_ = y_;
    rowsLeft_ = sourceHeight_ > 0 ? sourceHeight_ : -1;
    planes_.clearSeeds();
}

void PclReader::rasterTransfer(std::size_t length, bool lastPlane) {
    // A row never needs more than its beginning: at most one sheet wide.
    std::string_view data = in_.take(length);
    if (data.size() == StreamBytes::kMostTaken) {
        std::string kept(data);
        if (in_.skip(length - kept.size()) < length - kept.size()) doc_.problem("the stream ends inside a raster row");
        return rasterData(kept, lastPlane);
    }
    if (data.size() < length) doc_.problem("the stream ends inside a raster row");
    rasterData(data, lastPlane);
}

void PclReader::rasterData(std::string_view data, bool lastPlane) {
    if (!rasterOn_) startRaster(false);
    // A row never reaches beyond the sheet, nor beyond the width the
    // stream set for its rows.
    int64_t widest = std::max<int64_t>(0, (doc_.pageSize().width - rasterX_) / UnitsOf(dpi_));
    if (sourceWidth_ > 0) widest = std::min<int64_t>(widest, sourceWidth_);
    const std::size_t most = static_cast<std::size_t>((widest + 7) / 8);
    bool known = planes_.transfer(compression_, data, most, lastPlane, [&](const std::vector<uint8_t>& row) {
        return putRow(row, widest);
    });
    if (!known) {
        doc_.unknownCommand("ESC *b" + std::to_string(compression_) + "M (compression)");
        if (planes_.planes() == RasterPlaneSet::Single) putRow({}, 0);
    }
}

// Puts one row at the raster's place and moves down a row; false when
// no further row has room (the page's bottom, the set height).
bool PclReader::putRow(const std::vector<uint8_t>& unpacked, int64_t widest) {
    if (rowsLeft_ == 0 || rasterY_ >= logicalLength()) return false;
    if (rowsLeft_ > 0) --rowsLeft_;
    const int64_t step = UnitsOf(dpi_);
    if (widest > 0) {
        std::vector<uint8_t> row = unpacked;
        // An empty row is a white one.
        if (row.empty()) row.push_back(0);
        int64_t x = rasterX_;
        int64_t width = std::min<int64_t>(widest, static_cast<int64_t>(row.size()) * 8);
        if (x < 0) {
            const int64_t cut = (-x + step - 1) / step;
            DropLeftDots(row, cut);
            x += cut * step;
            width -= cut;
        }
        if (width > 0)
            doc_.putImageRows(x, originY() + rasterY_, dpi_, dpi_, static_cast<int32_t>(width), 1, row.data());
    }
    rasterY_ += step;
    y_ = std::min(rasterY_, logicalLength());
    return true;
}

}  // namespace

void ReadPclStream(const StreamInput& input, Document& doc) { PclReader(input, doc).run(); }

}  // namespace render
