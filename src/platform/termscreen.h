// What the terminal backend draws, apart from the terminal itself: the PC
// attribute byte as terminal colours, the cells that changed since the last
// picture, and the message shown while the terminal is too small.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform {

// How many colours the terminal can show.
enum class ColourDepth { Mono, Eight, Sixteen };

// A PC colour (0..15: black, blue, green, cyan, red, magenta, brown, light
// grey, then the bright eight) as the terminal's colour number, whose first
// eight follow the ANSI order (black, red, green, yellow, blue, ...).
int ansiColour(int pcColour);

// How one attribute byte is drawn. pair numbers the colour pair
// (background * 16 + foreground in terminal colours, or background * 8 +
// foreground with eight colours); bright foregrounds are bold where the
// terminal lacks them, bit 7 blinks.
struct CellStyle {
    int pair = 0;
    int foreground = 7, background = 0;
    bool bold = false, blink = false, reverse = false;
};
CellStyle cellStyle(uint8_t attribute, ColourDepth depth);
// Colour pairs the depth uses (numbered 0 .. count - 1).
int colourPairCount(ColourDepth depth);

// A stretch of changed cells in one row (0-based).
struct CellRun {
    int row, column, length;
};

// The picture the terminal shows, kept to find what changed.
class TermScreenShadow {
public:
    // Forgets the picture, so that the next update redraws every cell
    // (after a resize, a resume or the too-small message).
    void invalidate() { valid_ = false; }
    // The runs of cells that differ from the kept picture; then keeps view.
    std::vector<CellRun> update(const ScreenView& view);

private:
    std::vector<uint8_t> cells_;
    int columns_ = 0, rows_ = 0;
    bool valid_ = false;
};

// True when a terminal of the given size can show the screen.
bool terminalFits(int termColumns, int termRows, int columns, int rows);
// The message shown instead of the screen, wrapped into lines of at most
// termColumns characters and cut to termRows lines.
std::vector<std::string> tooSmallMessage(int termColumns, int termRows, int columns, int rows);

}  // namespace platform
