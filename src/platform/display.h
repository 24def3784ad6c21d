// The screen the program draws on: columns x rows cells of a code page 437
// character and a PC attribute byte (low nibble foreground, bits 4-6
// background, bit 7 blink), the cursor and the bell. Nothing is shown until
// showScreen(); the backend then draws what changed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/backend.h"

namespace platform {

// The size and kind of the screen the backend set up.
int screenColumns();
int screenRows();
bool monochromeScreen();
// The backend delivers mouse events.
bool mouseAvailable();

// The cells, row by row, two bytes each (character, attribute).
uint8_t* screenCells();
std::size_t screenCellBytes();

// The cursor position (0-based column and row; a place outside the screen
// shows no cursor) and its shape.
void setCursorPosition(int column, int row);
int cursorColumn();
int cursorRow();
void setCursorShape(ScreenView::Cursor shape);
ScreenView::Cursor cursorShape();

void ringBell();
// Shows the cells and the cursor on the backend now.
void showScreen();

// Sets the screen up anew (startBackend does): blank cells of attribute
// 07h, the normal cursor at the top left.
void resetScreenCells(const ScreenSetup& setup);

}  // namespace platform
