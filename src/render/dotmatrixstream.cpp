#include "render/dotmatrixstream.h"

#include <algorithm>
#include <vector>

#include "render/streambytes.h"

namespace render {

namespace {

constexpr int kEsc = 0x1B;
// Where the head can reach: the paper's edges are out of its way.
constexpr int64_t kLeftEdge = kUnitsPerInch / 6;
constexpr int64_t kTopEdge = kUnitsPerInch / 6;
// A character's baseline below the top of its line (7 of a 9-dot cell).
constexpr int64_t kAscent = 7 * UnitsOf(72);
constexpr int64_t kTabColumns = 8;

class DotMatrixReader {
public:
    DotMatrixReader(const StreamInput& input, bool proprinter, bool pins24, Document& doc)
        : in_(input), ibm_(proprinter), pins24_(pins24), doc_(doc) {
        reset();
    }
    // Reads to the end of the stream, or only until the first 24-pin
    // graphics command.
    void run(bool untilTwentyFourPins = false);
    bool sawTwentyFourPins() const { return saw24_; }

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
    void control(int c);
    void print(uint8_t c);
    void lineFeed(int64_t distance);
    void paperFeed(int64_t distance);
    void formFeed();
    void escape();
    void epsonOnly(int c);
    void ibmOnly(int c);
    bool common(int c);
    void bitImage(int dpiX, int pins, int bytesPerColumn);
    int arg() { return std::max(in_.next(), 0); }
    int word() {
        int lo = arg();
        return lo + 256 * arg();
    }
    void skip(std::size_t n) { (void)in_.skip(n); }
    void skipUntilNul(std::size_t most) {
        for (std::size_t i = 0; i < most && !in_.atEnd(); ++i)
            if (in_.next() == 0) return;
    }

    StreamBytes in_;
    bool ibm_, pins24_, saw24_ = false;
    Document& doc_;
    int64_t x_ = 0, y_ = 0, left_ = 0;
    int64_t pitch_ = 0, spacing_ = 0, ibmStoredSpacing_ = 0;
    bool bold_ = false, condensed_ = false, doubleWidth_ = false, lineDouble_ = false;
};

void DotMatrixReader::reset() {
    pitch_ = UnitsOf(10);
    spacing_ = UnitsOf(6);
    ibmStoredSpacing_ = UnitsOf(6);
    bold_ = condensed_ = doubleWidth_ = lineDouble_ = false;
    left_ = kLeftEdge;
    x_ = left_;
    if (!doc_.pageBegun()) y_ = kTopEdge;
}

void DotMatrixReader::run(bool untilTwentyFourPins) {
    y_ = kTopEdge;
    while (!in_.atEnd() && !(untilTwentyFourPins && saw24_)) {
        int c = in_.next();
        if (c == kEsc) escape();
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
    paperFeed(distance);
}

void DotMatrixReader::paperFeed(int64_t distance) {
    y_ += distance;
    // Past the end of the sheet the paper moves on to the next one.
    if (y_ + UnitsOf(6) > doc_.pageSize().height) formFeed();
}

void DotMatrixReader::formFeed() {
    doc_.endPage();
    x_ = left_;
    y_ = kTopEdge;
    lineDouble_ = false;
}

void DotMatrixReader::control(int c) {
    switch (c) {
    case 0x0D: x_ = left_; break;
    case 0x0A:
    case 0x0B: lineFeed(spacing_); break;
    case 0x0C: formFeed(); break;
    case 0x08: x_ = std::max(left_, x_ - pitch()); break;
    case 0x09: {
        int64_t column = (x_ - left_) / basePitch();
        x_ = left_ + (column / kTabColumns + 1) * kTabColumns * basePitch();
        break;
    }
    case 0x0E: lineDouble_ = true; break;
    case 0x14: lineDouble_ = false; break;
    case 0x0F: condensed_ = true; break;
    case 0x12: condensed_ = false; break;
    default: break;  // NUL, BEL, CAN, DC1, DC3, DEL: nothing to print
    }
}

// Column graphics: n columns of 8 or 24 dots, the top dot in bit 7 of a
// column's first byte, at the head's position; the head moves past them.
void DotMatrixReader::bitImage(int dpiX, int pins, int bytesPerColumn) {
    const int columns = word();
    std::string_view data = in_.take(static_cast<std::size_t>(columns) * bytesPerColumn);
    const int whole = static_cast<int>(data.size()) / bytesPerColumn;
    if (whole < columns) doc_.problem("the stream ends inside a bit image");
    if (whole == 0) return;
    const int stride = (whole + 7) / 8;
    std::vector<uint8_t> rows(static_cast<std::size_t>(stride) * pins, 0);
    for (int col = 0; col < whole; ++col)
        for (int r = 0; r < pins && r / 8 < bytesPerColumn; ++r) {
            uint8_t b = static_cast<uint8_t>(data[static_cast<std::size_t>(col) * bytesPerColumn + r / 8]);
            if ((b >> (7 - r % 8)) & 1)
                rows[static_cast<std::size_t>(r) * stride + col / 8] |= static_cast<uint8_t>(0x80 >> (col % 8));
        }
    const int dpiY = pins == 24 ? 180 : (pins24_ ? 60 : 72);
    doc_.putImageRows(x_, y_, dpiX, dpiY, whole, pins, rows.data());
    x_ += static_cast<int64_t>(whole) * UnitsOf(dpiX);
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
    case 'O':
    case '=':
    case '>':
    case '#':
    case 'T': return true;
    case 0x0F: condensed_ = true; return true;
    case 0x0E: lineDouble_ = true; return true;
    case '0': spacing_ = UnitsOf(8); return true;
    case '1': spacing_ = 7 * UnitsOf(72); return true;
    case '3': spacing_ = arg() * feedUnit(); return true;
    case 'J': paperFeed(arg() * feedUnit()); return true;
    case 'W': {
        int n = arg();
        doubleWidth_ = n == 1 || n == '1';
        return true;
    }
    case 'K': bitImage(60, 8, 1); return true;
    case 'L': bitImage(120, 8, 1); return true;
    case 'Y': bitImage(120, 8, 1); return true;
    case 'Z': bitImage(240, 8, 1); return true;
    case '-':
    case 'N':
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
    case 'i':
    case 'C':
        // One argument; ESC C 0 n sets the length in inches, one more.
        if (arg() == 0 && c == 'C') arg();
        return true;
    case 'B':
    case 'D': skipUntilNul(33); return true;
    case 'b':
        arg();
        skipUntilNul(17);
        return true;
    default: return false;
    }
}

void DotMatrixReader::epsonOnly(int c) {
    static const int kDotsPerInch8[] = {60, 120, 120, 240, 80, 72, 90, 144};
    switch (c) {
    case 'M': pitch_ = UnitsOf(12); return;
    case 'P': pitch_ = UnitsOf(10); return;
    case 'g': pitch_ = UnitsOf(15); return;
    case '2': spacing_ = UnitsOf(6); return;
    case 'A': spacing_ = arg() * (pins24_ ? UnitsOf(60) : UnitsOf(72)); return;
    case '+': spacing_ = arg() * UnitsOf(360); return;
    case 't':
    case 'Q':
    case 'l':
    case 'j':
    case '%':
    case 'e':
    case 'f':
    case '?':
        if (c == 'l') left_ = kLeftEdge + arg() * pitch_;
        else if (c == 'j') y_ = std::max<int64_t>(0, y_ - arg() * feedUnit());
        else if (c == 'e' || c == 'f' || c == '?') skip(2);
        else arg();
        return;
    case '!': {
        int n = arg();
        pitch_ = n & 1 ? UnitsOf(12) : UnitsOf(10);
        condensed_ = n & 4;
        bold_ = n & 8;
        doubleWidth_ = n & 32;
        return;
    }
    case '$': x_ = left_ + static_cast<int64_t>(word()) * UnitsOf(60); return;
    case '\\': {
        int16_t step = static_cast<int16_t>(word());
        x_ = std::max(left_, x_ + step * (pins24_ ? UnitsOf(180) : UnitsOf(120)));
        return;
    }
    case 'c': skip(2); return;
    case 'X': skip(3); return;
    case ':': skip(3); return;
    case '(': {
        arg();
        skip(static_cast<std::size_t>(word()));
        return;
    }
    case '^': {
        arg();
        skip(static_cast<std::size_t>(word()) * 2);
        return;
    }
    case '*': {
        int m = arg();
        if (m >= 0 && m <= 7) bitImage(kDotsPerInch8[m], 8, 1);
        else if (m == 32 || m == 33 || m == 38 || m == 39 || m == 40) {
            saw24_ = true;
            bitImage(m == 32 ? 60 : m == 33 ? 120 : m == 38 ? 90 : m == 39 ? 180 : 360, 24, 3);
        } else {
            doc_.unknownCommand(CommandName("ESC * ", m));
        }
        return;
    }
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
    bool pins24 = false;
    if (!proprinter) {
        // One 24-pin graphics command decides how the whole stream is read:
        // a first reading, whose pages are dropped, looks for it.
        Document scratch([](Page&&) {});
        DotMatrixReader look(input, false, false, scratch);
        look.run(true);
        pins24 = look.sawTwentyFourPins();
    }
    DotMatrixReader(input, proprinter, pins24, doc).run();
}

}  // namespace render
