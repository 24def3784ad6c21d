/*
 * Turns the PC screen into what a terminal needs to draw it: attribute bytes into terminal colours
 * and attributes, and a new picture into the runs of cells that changed. The shadow keeps a copy
 * of the last picture and compares the next one with it, two bytes per cell, so an unchanged
 * screen yields no runs. Two further functions decide whether the terminal is large enough and
 * word-wrap the message for when it is not.
 */
#include "platform/termscreen.h"

#include <algorithm>
#include <cstring>

namespace platform {

// PC colours have blue in bit 0 and red in bit 2, ANSI the reverse, so the table swaps these two
// bits. Bit 3, the bright bit, is kept: PC 9, bright blue, becomes 4 + 8 = 12.
int ansiColour(int pc) {
    static constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return order[pc & 7] + (pc & 8);
}

// With sixteen colours 1Fh gives foreground 15 and background 1, which is ANSI 4, so the pair is 4
// * 16 + 15 = 79. The background has three bits because bit 7 is the blink bit.
CellStyle cellStyle(uint8_t attribute, ColourDepth depth) {
    CellStyle s;
    int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
    s.blink = (attribute & 0x80) != 0;
    switch (depth) {
    case ColourDepth::Sixteen:
        s.foreground = ansiColour(fg);
        s.background = ansiColour(bg);
        s.pair = s.background * 16 + s.foreground;
        break;
    case ColourDepth::Eight:
        s.foreground = ansiColour(fg & 7);
        s.background = ansiColour(bg);
        s.bold = (fg & 8) != 0;
        s.pair = s.background * 8 + s.foreground;
        break;
    case ColourDepth::Mono:
        // A light background is shown inverse, a bright foreground bold.
        s.foreground = 7;
        s.background = 0;
        s.reverse = bg != 0;
        s.bold = (fg & 8) != 0;
        break;
    }
    return s;
}

// Must agree with the pair formulas in cellStyle(): backgrounds stop at 7, so the highest pair
// with sixteen colours is 7 * 16 + 15 = 127.
int colourPairCount(ColourDepth depth) {
    switch (depth) {
    case ColourDepth::Sixteen: return 8 * 16;
    case ColourDepth::Eight: return 8 * 8;
    case ColourDepth::Mono: return 1;
    }
    return 1;
}

std::vector<CellRun> TermScreenShadow::update(const ScreenView& view) {
    std::vector<CellRun> runs;
    const std::size_t size = static_cast<std::size_t>(view.columns) * view.rows * 2;
    // Decided before the old cells are touched: after a size change the kept copy has another
    // length and row width, and must not be compared.
    const bool full = !valid_ || view.columns != columns_ || view.rows != rows_;
    for (int y = 0; y < view.rows; ++y) {
        const uint8_t* now = view.cells + static_cast<std::size_t>(y) * view.columns * 2;
        if (full) {
            runs.push_back({y, 0, view.columns});
            continue;
        }
        const uint8_t* was = cells_.data() + static_cast<std::size_t>(y) * view.columns * 2;
        if (std::memcmp(now, was, static_cast<std::size_t>(view.columns) * 2) == 0) continue;
        int x = 0;
        while (x < view.columns) {
            if (std::memcmp(now + x * 2, was + x * 2, 2) == 0) {
                ++x;
                continue;
            }
            // The run grows while cells differ, so a single unchanged cell ends it and a later
            // change starts a new one.
            int start = x;
            while (x < view.columns && std::memcmp(now + x * 2, was + x * 2, 2) != 0) ++x;
            runs.push_back({y, start, x - start});
        }
    }
    if (full || !runs.empty()) cells_.assign(view.cells, view.cells + size);
    columns_ = view.columns;
    rows_ = view.rows;
    valid_ = true;
    return runs;
}

bool terminalFits(int termColumns, int termRows, int columns, int rows) {
    return termColumns >= columns && termRows >= rows;
}

std::vector<std::string> tooSmallMessage(int termColumns, int termRows, int columns, int rows) {
    // Plain ASCII, so bytes are columns. The sizes stay whole units, so
    // that "80 x 25" is never split.
    const std::string need = std::to_string(columns) + " x " + std::to_string(rows);
    const std::string now = std::to_string(termColumns) + " x " + std::to_string(termRows);
    const std::vector<std::string> words = {"Das",     "Terminalfenster", "ist", "zu",      "klein:", "Zettelfix",
                                            "braucht", "mindestens",      need,  "Zeichen", "(jetzt", now + ")."};
    std::vector<std::string> lines;
    // At least 1, because with a width of 0 the cutting loop below would never shorten the line
    // and never end.
    const std::size_t width = static_cast<std::size_t>(std::max(termColumns, 1));
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty() && line.size() + 1 + w.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + w;
        while (line.size() > width) {  // a word wider than the terminal is cut
            lines.push_back(line.substr(0, width));
            line.erase(0, width);
        }
    }
    if (!line.empty()) lines.push_back(line);
    if (termRows >= 0 && lines.size() > static_cast<std::size_t>(termRows))
        lines.resize(static_cast<std::size_t>(termRows));
    return lines;
}

}  // namespace platform
