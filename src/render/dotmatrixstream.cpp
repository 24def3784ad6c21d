#include "render/dotmatrixstream.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "render/dotmatrixreader.h"

namespace render {

namespace dotmatrix {

void DotMatrixReader::reset() {
    pitch_ = UnitsOf(10);
    spacing_ = UnitsOf(6);
    ibmStoredSpacing_ = UnitsOf(6);
    bold_ = condensed_ = doubleWidth_ = lineDouble_ = draft_ = false;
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

void DotMatrixReader::escape() {
    int c = in_.next();
    if (c < 0) {
        doc_.problem("the stream ends inside a command");
        return;
    }
    // A letter handled in common() never reaches the other two, so one whose meaning differs
    // between the printers must stay out of it.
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
    case 'x': {
        const int n = arg();
        draft_ = n == 0 || n == '0';
        return true;
    }
    case 'k':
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
        const int64_t unit = horizontalUnit_ ? horizontalUnit_ : pins24_ && !draft_ ? UnitsOf(180) : UnitsOf(120);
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
    // Only stores the distance; ESC 2 puts it into use. ESC A 8 and then ESC 2 give 8/72 inch, and
    // ESC 2 alone 1/6.
    case 'A': ibmStoredSpacing_ = arg() * UnitsOf(72); return;
    case '2': spacing_ = ibmStoredSpacing_; return;
    case 'P': arg(); return;
    case 'X': {
        // Columns count from 1, so 1 is kLeftEdge itself; 0 keeps the old margin. The second
        // argument, though unused, must be taken.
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
        // The byte goes straight to print(), so even a control code becomes a character.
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

}  // namespace dotmatrix

void ReadDotMatrixStream(const StreamInput& input, bool proprinter, Document& doc) {
    using dotmatrix::DotMatrixReader;
    using dotmatrix::StreamTraits;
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
