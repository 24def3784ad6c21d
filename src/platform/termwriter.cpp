/*
 * Appends the byte sequences that draw cells to a caller's string, leaving out what the terminal
 * already has. The writer remembers the style and the cursor position it last produced, and
 * setStyle() and moveCursor() send something only when these differ from what is wanted. cell()
 * and blanks() build on both, so the remembered state must match the real terminal. After anything
 * else has written to it, forget() has to come first.
 */
#include "platform/termwriter.h"

namespace platform {

namespace {

// The style curses keeps the terminal in between its updates: colour pair 0,
// which the backend makes black on black, and no attributes.
CellStyle normalStyle() {
    // The colours are set here because a default CellStyle has foreground 7, not 0.
    CellStyle s;
    s.foreground = 0;
    s.background = 0;
    return s;
}

// Without colours, two styles that differ in colour alone look the same, and nothing needs to be
// sent.
bool sameStyle(const CellStyle& a, const CellStyle& b, bool colours) {
    if (a.bold != b.bold || a.blink != b.blink || a.reverse != b.reverse) return false;
    return !colours || (a.foreground == b.foreground && a.background == b.background);
}

}  // namespace

// Takes the terminal to be in the resting style, so no reset is sent for it, but the cursor to be
// anywhere: -1 matches no real cell, so the next write begins with a move.
void TermWriter::forget() {
    current_ = normalStyle();
    styleKnown_ = true;
    row_ = column_ = -1;
}

// Writing the bottom right cell scrolls some terminals. cell() and blanks() do not check this
// themselves, so the caller must ask first.
bool TermWriter::canWrite(int row, int column, int termColumns, int termRows) const {
    return !(caps_.cornerScrolls && row == termRows - 1 && column == termColumns - 1);
}

void TermWriter::setStyle(std::string& out, const CellStyle& style) {
    if (styleKnown_ && sameStyle(current_, style, caps_.colours)) return;
    // An attribute is switched off only by switching all off, which also
    // forgets the colours.
    bool colourKnown = styleKnown_;
    if (!styleKnown_ || (current_.bold && !style.bold) || (current_.blink && !style.blink) ||
        (current_.reverse && !style.reverse)) {
        out += caps_.reset;
        // The reset has cleared all attributes, so those still wanted are sent again below. Going
        // from bold and blinking to bold alone sends the reset, then bold, then both colours.
        current_ = CellStyle{};
        colourKnown = false;
    }
    if (style.bold && !current_.bold) out += caps_.bold;
    if (style.blink && !current_.blink) out += caps_.blink;
    if (style.reverse && !current_.reverse) out += caps_.reverse;
    if (caps_.colours) {
        if ((!colourKnown || current_.foreground != style.foreground) && caps_.foreground)
            out += caps_.foreground(style.foreground);
        if ((!colourKnown || current_.background != style.background) && caps_.background)
            out += caps_.background(style.background);
    }
    current_ = style;
    styleKnown_ = true;
}

void TermWriter::moveCursor(std::string& out, int row, int column) {
    if (row == row_ && column == column_) return;
    if (caps_.moveTo) out += caps_.moveTo(row, column);
    row_ = row;
    column_ = column;
}

// The column moves on by one for each glyph, so a glyph must be exactly one cell wide.
// Neighbouring cells written from left to right then need no cursor move in between.
void TermWriter::cell(std::string& out, int row, int column, const CellStyle& style, const std::string& glyph,
                      int termColumns) {
    moveCursor(out, row, column);
    setStyle(out, style);
    out += glyph;
    // In the last column the cursor waits to wrap (or wraps): place it anew.
    if (column + 1 >= termColumns) row_ = column_ = -1;
    else column_ = column + 1;
}

// Erasing replaces a row of blanks where that is shorter. The style is set first because the
// erased cells take the current background. Erasing leaves the cursor where it was, so the
// remembered column is not advanced.
void TermWriter::blanks(std::string& out, int row, int column, int count, const CellStyle& style, int termColumns) {
    // Erasing paints the background alone: only plain blanks may be erased.
    const bool erasable = caps_.eraseKeepsColour && caps_.colours && !style.bold && !style.blink && !style.reverse;
    const bool toEnd = column + count >= termColumns;
    constexpr int kMoveCost = 8;  // about what a cursor move costs
    if (erasable && toEnd && !caps_.eraseToEnd.empty() && count > static_cast<int>(caps_.eraseToEnd.size())) {
        moveCursor(out, row, column);
        setStyle(out, style);
        out += caps_.eraseToEnd;
        return;
    }
    // 8 for the move needed afterwards and 6 for the sequence itself: 14 blanks are still written
    // out, 15 are erased.
    if (erasable && !toEnd && caps_.eraseCells && count > kMoveCost + 6) {
        moveCursor(out, row, column);
        setStyle(out, style);
        out += caps_.eraseCells(count);
        return;
    }
    for (int i = 0; i < count; ++i) cell(out, row, column + i, style, " ", termColumns);
}

// Call this before curses draws again: it assumes its resting style and would otherwise draw with
// the colours left here. forget() relies on the same style.
void TermWriter::backToNormal(std::string& out) { setStyle(out, normalStyle()); }

// The first byte tells the length and each later byte carries six bits. 20ACh, the euro sign,
// takes the three-byte branch and becomes E2h 82h ACh.
std::string utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace platform
