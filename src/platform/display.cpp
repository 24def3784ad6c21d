/*
 * Keeps the cells, the cursor and the setup of one screen in memory and passes them to the current
 * backend on request. Callers write into the cells through screenCells, and the changes reach the
 * backend with the next showScreen; the bell goes there at once. resetScreenCells has to run
 * first, as there are no cells before it.
 */
#include "platform/display.h"

#include <vector>

namespace platform {

namespace {

struct Screen {
    ScreenSetup setup;
    std::vector<uint8_t> cells;
    int cursorColumn = 0, cursorRow = 0;
    ScreenView::Cursor cursor = ScreenView::Cursor::Normal;
};

Screen screen;

}  // namespace

int screenColumns() { return screen.setup.columns; }
int screenRows() { return screen.setup.rows; }
bool monochromeScreen() { return screen.setup.monochrome; }
bool mouseAvailable() { return screen.setup.mouse; }

// The pointer holds until resetScreenCells, which replaces the buffer; fetch it again after that.
uint8_t* screenCells() { return screen.cells.data(); }
std::size_t screenCellBytes() { return screen.cells.size(); }

void setCursorPosition(int column, int row) {
    screen.cursorColumn = column;
    screen.cursorRow = row;
}
int cursorColumn() { return screen.cursorColumn; }
int cursorRow() { return screen.cursorRow; }
void setCursorShape(ScreenView::Cursor shape) { screen.cursor = shape; }
ScreenView::Cursor cursorShape() { return screen.cursor; }

void ringBell() {
    if (Backend* b = currentBackend()) b->bell();
}

void showScreen() {
    Backend* b = currentBackend();
    if (!b) return;
    ScreenView view{screen.cells.data(), screen.setup.columns, screen.setup.rows,
                    screen.cursorColumn, screen.cursorRow,     screen.cursor};
    b->present(view);
}

void resetScreenCells(const ScreenSetup& setup) {
    screen = Screen{};
    screen.setup = setup;
    // Two bytes a cell: 80 x 25 gives 4000 bytes. All are filled with blanks first, then the odd
    // offsets, the attributes, are set to 07h.
    screen.cells.assign(static_cast<std::size_t>(setup.columns) * setup.rows * 2, ' ');
    for (std::size_t i = 1; i < screen.cells.size(); i += 2) screen.cells[i] = 0x07;
}

}  // namespace platform
