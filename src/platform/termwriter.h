// The bytes that bring changed cells onto a terminal whose state (current
// colours and attributes, cursor position) is remembered between updates, so
// that a cell whose colours are already current costs only its character
// and, at most, a cursor move.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/termscreen.h"

namespace platform {

// The terminal's control strings (from its terminfo entry). Empty strings
// and empty functions are capabilities the terminal lacks.
struct TermCaps {
    std::function<std::string(int row, int column)> moveTo;  // 0-based
    std::function<std::string(int colour)> foreground, background;
    std::string reset;  // all attributes and colours off
    std::string bold, blink, reverse;
    std::string eraseToEnd;  // of the line, cursor stays
    std::function<std::string(int count)> eraseCells;  // cursor stays
    bool colours = false;
    // Erased cells take the current background colour.
    bool eraseKeepsColour = false;
    // Writing the bottom right cell scrolls the screen (automatic margins
    // without the deferred wrap).
    bool cornerScrolls = false;
};

class TermWriter {
public:
    explicit TermWriter(TermCaps caps) : caps_(std::move(caps)) {}
    // The terminal has been drawn by someone else: its attributes are the
    // normal ones (black on black) and the cursor is anywhere.
    void forget();
    // True when writing the cell at row, column of a terminal this size is
    // safe (false only for a corner that would scroll).
    bool canWrite(int row, int column, int termColumns, int termRows) const;
    // Appends the bytes that show glyph (UTF-8) with style at row, column.
    void cell(std::string& out, int row, int column, const CellStyle& style, const std::string& glyph,
              int termColumns);
    // Appends the bytes that show count blanks with style from row, column,
    // erasing them where that is shorter (the terminal must be no wider
    // than the picture when they reach its last column).
    void blanks(std::string& out, int row, int column, int count, const CellStyle& style, int termColumns);
    // Appends the bytes that put the cursor at row, column.
    void moveCursor(std::string& out, int row, int column);
    // Appends the bytes that return to the normal attributes (black on
    // black), which full redraws by curses take for granted.
    void backToNormal(std::string& out);

private:
    void setStyle(std::string& out, const CellStyle& style);

    TermCaps caps_;
    CellStyle current_;
    bool styleKnown_ = false;
    int row_ = -1, column_ = -1;  // -1: not known
};

// The UTF-8 form of a Unicode code point.
std::string utf8(uint32_t codePoint);

}  // namespace platform
