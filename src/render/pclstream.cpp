#include "render/pclstream.h"

#include <algorithm>
#include <vector>

#include "render/streambytes.h"

namespace render {

namespace {

constexpr int kEsc = 0x1B;
// The logical page begins a quarter inch in from the sheet's left edge.
constexpr int64_t kLogicalLeft = kUnitsPerInch / 4;
// Lines below the last text line that the printer keeps free.
constexpr int64_t kBottomMargin = kUnitsPerInch / 2;
constexpr int64_t kPclUnit = UnitsOf(300);
constexpr int64_t kDecipoint = UnitsOf(720);
constexpr int kTabColumns = 8;

// One parameter of an escape sequence: ESC p g value letter.
struct Parameter {
    int family = 0, group = 0;  // the characters after ESC, group 0 when absent
    double value = 0;
    bool signedValue = false;  // + or - given: relative move
    bool haveValue = false;
    int letter = 0;  // upper case
};

PageSize PageSizeOf(int code, bool& known) {
    known = true;
    switch (code) {
    case 1: return {UnitsOf(4) * 29, UnitsOf(2) * 21};     // executive, 7.25 x 10.5 in
    case 2: return {UnitsOf(2) * 17, 11 * kUnitsPerInch};  // letter
    case 3: return {UnitsOf(2) * 17, 14 * kUnitsPerInch};  // legal
    case 25: return {251717, 357165};                      // A5
    case 26: return kA4;
    case 27: return {505134, 714331};  // A3
    default: known = false; return kA4;
    }
}

class PclReader {
public:
    PclReader(const StreamInput& input, Document& doc) : in_(input), doc_(doc) { reset(); }
    void run();

private:
    void reset();
    // The first line's baseline lies three quarters of a line below the top
    // margin, on a whole printer dot.
    int64_t firstLine() const { return topMargin_ * vmi_ + vmi_ * 3 / 4 / kPclUnit * kPclUnit; }
    void newPage();
    void character(uint8_t c);
    void control(int c);
    void lineFeed();
    void escape();
    bool readParameter(Parameter& p);
    void apply(const Parameter& p);
    bool cursor(const Parameter& p);
    bool text(const Parameter& p);
    bool raster(const Parameter& p);
    void rasterRow(std::size_t length);
    void rasterRowData(std::string_view data);
    void startRaster(bool atCursor);
    void endRaster() { rasterOn_ = false; }
    void unknown(const Parameter& p);

    StreamBytes in_;
    Document& doc_;
    int64_t x_ = 0, y_ = 0, leftMargin_ = 0;
    int64_t hmi_ = 0, vmi_ = 0, topMargin_ = 0;
    bool bold_ = false;
    // Raster graphics.
    int dpi_ = 75, compression_ = 0;
    int32_t sourceWidth_ = 0;
    bool rasterOn_ = false;
    int64_t rasterX_ = 0, rasterY_ = 0;
};

void PclReader::reset() {
    hmi_ = UnitsOf(10);
    vmi_ = UnitsOf(6);
    topMargin_ = 3;
    leftMargin_ = 0;
    bold_ = false;
    dpi_ = 75;
    compression_ = 0;
    sourceWidth_ = 0;
    rasterOn_ = false;
    x_ = 0;
    y_ = firstLine();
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

void PclReader::character(uint8_t c) {
    if (rasterOn_) endRaster();
    doc_.putChar(kLogicalLeft + x_, y_, hmi_, bold_, c);
    x_ += hmi_;
}

void PclReader::lineFeed() {
    y_ += vmi_;
    if (y_ > doc_.pageSize().height - kBottomMargin) newPage();
}

void PclReader::control(int c) {
    switch (c) {
    case 0x0D: x_ = leftMargin_; break;
    case 0x0A: lineFeed(); break;
    case 0x0C: newPage(); break;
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
        if (doc_.pageBegun()) doc_.endPage();
        reset();
        break;
    case '9': leftMargin_ = 0; break;
    case '=': y_ += vmi_ / 2; break;
    case 'Y':
    case 'Z': break;
    default: doc_.unknownCommand(CommandName("ESC ", c));
    }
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

void PclReader::apply(const Parameter& p) {
    if (p.letter == 'W' || (p.family == '&' && p.group == 'p' && p.letter == 'X')) {
        // Data follows: raster rows, transparent print data, downloads.
        std::size_t n = static_cast<std::size_t>(std::clamp(p.value, 0.0, 1e9));
        if (p.family == '*' && p.group == 'b') return rasterRow(n);
        if (p.letter != 'X') {
            unknown(p);
            if (in_.skip(n) < n) doc_.problem("the stream ends inside the data of a command");
            return;
        }
        for (std::size_t left = n; left > 0;) {
            std::string_view data = in_.take(left);
            if (data.empty()) {
                doc_.problem("the stream ends inside the data of a command");
                break;
            }
            for (char c : data) character(static_cast<uint8_t>(c));
            left -= data.size();
        }
        return;
    }
    if (cursor(p) || text(p) || raster(p)) return;
    unknown(p);
}

void PclReader::unknown(const Parameter& p) {
    std::string name = std::string("ESC ") + static_cast<char>(p.family);
    if (p.group) name += static_cast<char>(p.group);
    name += " ";
    name += static_cast<char>(p.letter);
    doc_.unknownCommand(name);
}

// Cursor position, margins, line spacing and page size.
bool PclReader::cursor(const Parameter& p) {
    // Absolute positions count across from the left edge of the logical
    // page and down from the top margin; signed ones from the cursor.
    auto move = [&p](int64_t& at, int64_t step, int64_t origin) {
        int64_t d = static_cast<int64_t>(std::clamp(p.value, -1e6, 1e6) * static_cast<double>(step));
        at = std::max<int64_t>(0, p.signedValue ? at + d : origin + d);
    };
    const int64_t top = topMargin_ * vmi_;
    const int key = p.family << 16 | p.group << 8 | p.letter;
    switch (key) {
    case '&' << 16 | 'a' << 8 | 'C': move(x_, hmi_, 0); return true;
    case '&' << 16 | 'a' << 8 | 'R': move(y_, vmi_, top + vmi_ * 3 / 4 / kPclUnit * kPclUnit); return true;
    case '&' << 16 | 'a' << 8 | 'H': move(x_, kDecipoint, 0); return true;
    case '&' << 16 | 'a' << 8 | 'V': move(y_, kDecipoint, top); return true;
    case '*' << 16 | 'p' << 8 | 'X': move(x_, kPclUnit, 0); return true;
    case '*' << 16 | 'p' << 8 | 'Y': move(y_, kPclUnit, top); return true;
    case '&' << 16 | 'a' << 8 | 'L':
        leftMargin_ = std::clamp<int64_t>(static_cast<int64_t>(p.value), 0, 500) * hmi_;
        return true;
    case '&' << 16 | 'a' << 8 | 'M': return true;
    case '&' << 16 | 'l' << 8 | 'E':
        topMargin_ = std::clamp<int64_t>(static_cast<int64_t>(p.value), 0, 200);
        if (!doc_.pageBegun()) y_ = firstLine();
        return true;
    case '&' << 16 | 'l' << 8 | 'D':
        if (p.value >= 1 && p.value <= 48) vmi_ = static_cast<int64_t>(kUnitsPerInch / p.value);
        return true;
    case '&' << 16 | 'l' << 8 | 'C':
        vmi_ = static_cast<int64_t>(std::clamp(p.value, 0.0, 336.0) * UnitsOf(48));
        return true;
    case '&' << 16 | 'l' << 8 | 'A': {
        bool known = false;
        PageSize size = PageSizeOf(static_cast<int>(p.value), known);
        if (!known) return false;
        if (doc_.pageBegun()) doc_.endPage();
        doc_.setPageSize(size);
        x_ = leftMargin_;
        y_ = firstLine();
        return true;
    }
    case '&' << 16 | 'l' << 8 | 'O':
        return p.value == 0;  // portrait only
    // Copies, paper source, text length, perforation skip, duplex, media:
    // nothing to draw.
    case '&' << 16 | 'l' << 8 | 'X':
    case '&' << 16 | 'l' << 8 | 'H':
    case '&' << 16 | 'l' << 8 | 'F':
    case '&' << 16 | 'l' << 8 | 'L':
    case '&' << 16 | 'l' << 8 | 'S':
    case '&' << 16 | 'l' << 8 | 'M':
    case '&' << 16 | 'k' << 8 | 'G':
    case '%' << 16 | 'X': return true;
    default: return false;
    }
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
    if (p.family == '&' && p.group == 'k' && p.letter == 'S') {
        hmi_ = p.value == 2 ? 3 * UnitsOf(50) : p.value == 4 ? UnitsOf(12) : UnitsOf(10);
        return true;
    }
    if (p.family == '&' && p.group == 'k' && p.letter == 'H') {
        hmi_ = static_cast<int64_t>(std::clamp(p.value, 0.0, 1200.0) * UnitsOf(120));
        return true;
    }
    if (p.family == '&' && p.group == 'd') return true;  // underline
    return false;
}

bool PclReader::raster(const Parameter& p) {
    if (p.family != '*') return false;
    if (p.group == 't' && p.letter == 'R') {
        static const int kResolutions[] = {75, 100, 150, 200, 300, 600};
        dpi_ = 600;
        for (int r : kResolutions)
            if (p.value <= r) {
                dpi_ = r;
                break;
            }
        return true;
    }
    if (p.group == 'r') {
        switch (p.letter) {
        case 'A': startRaster(p.value >= 1); return true;
        case 'B':
        case 'C': endRaster(); return true;
        case 'S': sourceWidth_ = static_cast<int32_t>(std::clamp(p.value, 0.0, 65535.0)); return true;
        case 'T':
        case 'F':
        case 'U': return true;
        default: return false;
        }
    }
    if (p.group == 'b') {
        if (p.letter == 'M') {
            compression_ = static_cast<int>(std::clamp(p.value, 0.0, 9.0));
            return true;
        }
        if (p.letter == 'Y') {
            if (!rasterOn_) startRaster(false);
            rasterY_ += static_cast<int64_t>(std::clamp(p.value, 0.0, 32767.0)) * UnitsOf(dpi_);
            y_ = rasterY_;
            return true;
        }
    }
    return false;
}

void PclReader::startRaster(bool atCursor) {
    rasterOn_ = true;
    rasterX_ = kLogicalLeft + (atCursor ? x_ : 0);
    rasterY_ = y_;
}

// Unpacks one row: mode 0 as it stands, mode 1 in pairs of count and byte,
// mode 2 in PackBits runs. Never more than most bytes.
bool UnpackRow(std::string_view data, int mode, std::size_t most, std::vector<uint8_t>& row) {
    row.clear();
    auto put = [&](uint8_t b, std::size_t n) {
        for (std::size_t i = 0; i < n && row.size() < most; ++i) row.push_back(b);
    };
    std::size_t i = 0;
    switch (mode) {
    case 0:
        for (char c : data) put(static_cast<uint8_t>(c), 1);
        return true;
    case 1:
        for (; i + 1 < data.size(); i += 2) put(static_cast<uint8_t>(data[i + 1]), static_cast<uint8_t>(data[i]) + 1u);
        return true;
    case 2:
        while (i < data.size()) {
            int8_t header = static_cast<int8_t>(data[i++]);
            if (header >= 0) {
                for (int k = 0; k <= header && i < data.size(); ++k) put(static_cast<uint8_t>(data[i++]), 1);
            } else if (header != -128 && i < data.size()) {
                put(static_cast<uint8_t>(data[i++]), static_cast<std::size_t>(1 - header));
            }
        }
        return true;
    default: return false;
    }
}

void PclReader::rasterRow(std::size_t length) {
    // A row never needs more than its beginning: at most one sheet wide.
    std::string_view data = in_.take(length);
    if (data.size() == StreamBytes::kMostTaken) {
        std::string kept(data);
        if (in_.skip(length - kept.size()) < length - kept.size()) doc_.problem("the stream ends inside a raster row");
        return rasterRowData(kept);
    }
    if (data.size() < length) doc_.problem("the stream ends inside a raster row");
    rasterRowData(data);
}

void PclReader::rasterRowData(std::string_view data) {
    if (!rasterOn_) startRaster(false);
    // A row never reaches beyond the sheet, nor beyond the width the
    // stream set for its rows.
    int64_t widest = std::max<int64_t>(0, (doc_.pageSize().width - rasterX_) / UnitsOf(dpi_));
    if (sourceWidth_ > 0) widest = std::min<int64_t>(widest, sourceWidth_);
    std::vector<uint8_t> row;
    if (!UnpackRow(data, compression_, static_cast<std::size_t>((widest + 7) / 8), row)) {
        doc_.unknownCommand("ESC *b" + std::to_string(compression_) + "M (compression)");
    } else {
        // An empty row is a white one.
        if (row.empty()) row.push_back(0);
        int32_t width = static_cast<int32_t>(std::min<int64_t>(widest, static_cast<int64_t>(row.size()) * 8));
        doc_.putImageRows(rasterX_, rasterY_, dpi_, dpi_, width, 1, row.data());
    }
    rasterY_ += UnitsOf(dpi_);
    y_ = rasterY_;
}

}  // namespace

void ReadPclStream(const StreamInput& input, Document& doc) { PclReader(input, doc).run(); }

}  // namespace render
