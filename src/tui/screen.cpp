/*
 * Draws by writing pairs of character and attribute bytes straight into the platform's cell
 * buffer. Text output combines a colour with BackgroundMask and stores cells through PutCell,
 * which also drops the key label on the cell. Windows form a stack: OpenWindow saves the region,
 * its labels and the cursor before it draws, and CloseWindow puts the latest record back, so
 * overlapping windows come off in reverse order. TextColour and BackgroundMask are shared by the
 * drawing functions, and those that switch them just for their own drawing restore them before
 * returning.
 */
#include "tui/screen.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "tui/keylabels.h"

uint8_t ActiveColours[20] = {};
uint8_t ActiveScheme = 0;
uint8_t BackgroundMask = 0;

namespace {

// The rectangle includes the shadow margin when there is one, and buffer holds its cells row by
// row, character before attribute.
struct SavedWindow {
    uint8_t cursorColumn, cursorRow;
    uint8_t left, top, right, bottom;
    uint8_t shadowRight, shadowBottom;
    uint16_t size;
    std::vector<uint8_t> buffer;
    std::vector<KeyLabel> labels;  // the key labels on the saved cells
};

std::vector<SavedWindow> windows;
// Masks that were set aside; the one in force is in BackgroundMask, not here.
std::vector<uint8_t> backgrounds;
uint8_t cursorType = 1;

// The cell, or null when it lies outside the screen buffer. Nothing is
// clipped at the row ends: as in the buffer, the cell after the last column
// is the first of the next row.
uint8_t* Cell(int x, int y) {
    // Signed 64-bit arithmetic lets a position before the buffer show up as negative: on 80
    // columns (1, 2) gives 160, while (0, 1) gives -2 and is refused below.
    long long off = ((static_cast<long long>(y) - 1) * ScreenColumns() + (x - 1)) * 2;
    if (off < 0 || static_cast<std::size_t>(off) + 1 >= platform::screenCellBytes()) return nullptr;
    return platform::screenCells() + off;
}

void PutCell(int x, int y, char ch, uint8_t attr) {
    if (uint8_t* c = Cell(x, y)) {
        c[0] = static_cast<uint8_t>(ch);
        c[1] = attr;
        ForgetKeyLabelAt(static_cast<std::size_t>(c - platform::screenCells()) / 2);
    }
}

// The key label stays, because a recoloured cell still shows the same character.
void PutAttr(int x, int y, uint8_t attr) {
    if (uint8_t* c = Cell(x, y)) c[1] = attr;
}

// Copies the saved region between the screen and the buffer.
void CopyRegion(SavedWindow& w, bool toScreen) {
    int width = w.right - w.left + 1;
    std::size_t i = 0;
    for (int y = w.top; y <= w.bottom; ++y) {
        for (int x = w.left; x < w.left + width; ++x, i += 2) {
            uint8_t* c = Cell(x, y);
            // The loop header still advances i by 2 here, so the buffer stays in step with the
            // cells when part of the region lies off the screen.
            if (!c) continue;
            if (toScreen) {
                c[0] = w.buffer[i];
                c[1] = w.buffer[i + 1];
            } else {
                w.buffer[i] = c[0];
                w.buffer[i + 1] = c[1];
            }
        }
    }
}

}  // namespace

int ScreenColumns() { return platform::screenColumns(); }
int ScreenRows() { return platform::screenRows(); }

// Unlike Cell this has no range check, so x and y must be at least 1. On 80 columns (3, 2) gives
// (80 + 2) * 2 = 164.
uint32_t CellOffset(uint8_t x, uint8_t y) { return static_cast<uint32_t>(((y - 1) * ScreenColumns() + (x - 1)) * 2); }

void WriteColored(uint8_t colour, uint8_t x, uint8_t y, std::string_view text) {
    uint8_t attr = BackgroundMask | colour;
    for (std::size_t i = 0; i < text.size(); ++i) PutCell(x + static_cast<int>(i), y, text[i], attr);
}

void WriteText(uint8_t x, uint8_t y, std::string_view text) { WriteColored(TextColour, x, y, text); }

void WriteCodedText(uint8_t x, uint8_t y, std::string_view text) {
    int col = x;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x01') {
            if (i + 1 >= text.size()) break;
            // The byte after 01h is consumed whatever its value and takes no column. The new
            // TextColour stays in force after the call.
            TextColour = static_cast<uint8_t>(text[++i]);
            continue;
        }
        PutCell(col++, y, text[i], BackgroundMask | TextColour);
    }
}

void WriteCentered(uint8_t colour, uint8_t left, uint8_t right, uint8_t y, std::string_view text) {
    if (text.empty()) return;
    // left and right act as borders around the text: 1 and 80 with 10 characters give 1 + 69 / 2 +
    // 1 = 36, so the text fills columns 36 to 45.
    int start = left + (static_cast<int>(right) - left - static_cast<int>(text.size())) / 2 + 1;
    // A text wider than the space can give a start below 1, which the cast to a byte would turn
    // into a column far to the right.
    if (start < 1) start = 1;
    WriteColored(colour, static_cast<uint8_t>(start), y, text);
}

void SetAttributes(uint8_t x, uint8_t y, uint8_t count, uint8_t colour) {
    for (int i = 0; i < count; ++i) PutAttr(x + i, y, BackgroundMask | colour);
}

void RepeatChar(uint8_t x, uint8_t y, uint8_t count, char ch) {
    for (int i = 0; i < count; ++i) PutCell(x + i, y, ch, BackgroundMask | TextColour);
}

// Writes the whole line in the text colour, then recolours it with a two-state scan. A single
// blank between two characters ends a key name; a character after two blanks starts the next one.
// In " F1 Hilfe  F10 Ende" the blank in column 4 switches to the text colour and the F in column
// 12 back to the key colour.
void DrawKeyLine(uint8_t y, std::string_view text) {
    PushBackground(KeyLineBackground);
    WriteColored(KeyLineTextColour, 1, y, text);
    int n = static_cast<int>(text.size());
    // Positions outside the text count as blank, so the scan can look one ahead and two back
    // without bounds checks.
    auto blank = [&](int i) { return i < 1 || i > n || text[i - 1] == ' '; };
    bool keyState = true;
    for (int i = 2; i <= n; ++i) {
        if (keyState) {
            if (blank(i) && !blank(i + 1) && !blank(i - 1)) keyState = false;
        } else if (!blank(i) && blank(i - 1) && blank(i - 2) && i > 2) {
            keyState = true;
        }
        SetAttributes(static_cast<uint8_t>(i), y, 1, keyState ? KeyLineKeyColour : KeyLineTextColour);
    }
    for (int x = n + 1; x <= 80; ++x) PutCell(x, y, ' ', BackgroundMask | KeyLineTextColour);
    // Must follow the writes above, since PutCell drops the labels of the cells it fills.
    NoteKeyLabels(y, text, ScreenColumns());
    PopBackground();
}

void ClearRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    ScrollUp(0, static_cast<uint8_t>(BackgroundMask + TextColour), left, top, right, bottom);
}

// Takes 0-based corners, unlike the text functions. With 5 rows and 2 lines, the lower 3 rows move
// up and the last 2 are blanked; when n equals the height the copy loop does not run and
// everything is blanked.
void ScrollUp(uint8_t lines, uint8_t attribute, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    const int cols = ScreenColumns(), rows = ScreenRows();
    const int r = std::min<int>(right, cols - 1), b = std::min<int>(bottom, rows - 1);
    if (left > r || top > b) return;
    const int height = b - top + 1;
    const int n = (lines == 0 || lines > height) ? height : lines;
    auto cell = [&](int x, int y) { return platform::screenCells() + (y * cols + x) * 2; };
    // Going from the top down reads each source row before it is overwritten.
    for (int y = top; y <= b - n; ++y)
        std::memmove(cell(left, y), cell(left, y + n), static_cast<std::size_t>(r - left + 1) * 2);
    for (int y = b - n + 1; y <= b; ++y)
        for (int x = left; x <= r; ++x) {
            cell(x, y)[0] = ' ';
            cell(x, y)[1] = attribute;
        }
    // The cells were changed without PutCell, so the labels are dropped here, for moved rows too.
    // The + 1 turns the corners into 1-based ones.
    ForgetKeyLabelsIn(left + 1, top + 1, r + 1, b + 1);
}

void DrawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t style) {
    if (style == 5) return;
    uint8_t saved = TextColour;
    // WriteText and RepeatChar take their colour from TextColour, so it is switched for the frame
    // and put back at the end.
    TextColour = FrameColour;
    int inner = x2 - x1 - 1;
    WriteText(x1, y1, std::string_view(&kFrameTopLeft, 1));
    WriteText(x1, y2, std::string_view(&kFrameBottomLeft, 1));
    WriteText(x2, y1, std::string_view(&kFrameTopRight, 1));
    WriteText(x2, y2, std::string_view(&kFrameBottomRight, 1));
    if (inner > 0) {
        RepeatChar(static_cast<uint8_t>(x1 + 1), y1, static_cast<uint8_t>(inner), kFrameHorizontal);
        RepeatChar(static_cast<uint8_t>(x1 + 1), y2, static_cast<uint8_t>(inner), kFrameHorizontal);
    }
    for (int y = y1 + 1; y < y2; ++y) {
        PutCell(x1, y, kFrameVertical, BackgroundMask | TextColour);
        PutCell(x2, y, kFrameVertical, BackgroundMask | TextColour);
    }
    // The shadow needs two columns to the right and one row below. OpenWindow tests the same
    // limits to decide on the saved margin, so both conditions must change together.
    if (x2 < 79 && y2 < 25) {
        // With mask 0 the shadow cells get exactly ShadowColour, without the window's background
        // mixed in.
        PushBackground(0);
        for (int y = y1 + 1; y <= y2 + 1; ++y)
            SetAttributes(static_cast<uint8_t>(x2 + 1), static_cast<uint8_t>(y), 2, ShadowColour);
        if (inner > 0)
            SetAttributes(static_cast<uint8_t>(x1 + 2), static_cast<uint8_t>(y2 + 1), static_cast<uint8_t>(inner),
                          ShadowColour);
        PopBackground();
    }
    TextColour = saved;
}

void OpenWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t style) {
    SavedWindow w{};
    w.cursorColumn = CursorColumn();
    w.cursorRow = CursorRow();
    w.left = x1;
    w.top = y1;
    w.right = x2;
    w.bottom = y2;
    // The shadow margin is saved whenever the frame draws a shadow, so that
    // closing puts back every cell the window changed (also for windows
    // that end on row 23 or 24).
    if (y2 < 25 && x2 < 79) {
        w.bottom = static_cast<uint8_t>(y2 + 1);
        w.right = static_cast<uint8_t>(x2 + 2);
        w.shadowRight = w.shadowBottom = 1;
    }
    int rows = w.bottom - w.top + 1, cols = w.right - w.left + 1;
    // Reversed corners give an empty buffer; a negative count would become a huge size in the cast
    // below.
    if (rows < 0) rows = 0;
    if (cols < 0) cols = 0;
    w.size = static_cast<uint16_t>(rows * cols * 2);
    w.buffer.assign(static_cast<std::size_t>(rows) * cols * 2, 0);
    CopyRegion(w, false);
    // Has to be read before ClearRect and DrawFrame, which drop the labels in the area.
    w.labels = KeyLabelsIn(w.left, w.top, w.right, w.bottom);
    windows.push_back(std::move(w));
    if (style != 6) {
        ClearRect(static_cast<uint8_t>(x1 - 1), static_cast<uint8_t>(y1 - 1), static_cast<uint8_t>(x2 - 1),
                  static_cast<uint8_t>(y2 - 1));
        DrawFrame(x1, y1, x2, y2, style);
    }
}

// Keeps the height but moves the window to the screen's last row: rows 20 to 25 become 45 to 50 on
// a 50-row screen.
void OpenBottomWindow(uint8_t top, uint8_t bottom) {
    PushBackground(BottomBackground);
    OpenWindow(1, static_cast<uint8_t>(ScreenRows() - (bottom - top)), static_cast<uint8_t>(ScreenColumns()),
               static_cast<uint8_t>(ScreenRows()), 5);
    PopBackground();
}

void CloseWindow() {
    if (windows.empty()) return;
    // A reference into the stack, so the record may be popped only after its last use.
    SavedWindow& w = windows.back();
    CopyRegion(w, true);
    PutBackKeyLabels(w.left, w.top, w.right, w.bottom, w.labels);
    SetCursorPos(w.cursorColumn, w.cursorRow);
    windows.pop_back();
}

int WindowDepth() { return static_cast<int>(windows.size()); }

void PushBackground(uint8_t mask) {
    backgrounds.push_back(BackgroundMask);
    BackgroundMask = mask;
}

void PopBackground() {
    if (backgrounds.empty()) return;
    BackgroundMask = backgrounds.back();
    backgrounds.pop_back();
}

void SetCursorShape(uint8_t type) {
    cursorType = type;
    using Shape = platform::ScreenView::Cursor;
    switch (type) {
    case 0: platform::setCursorShape(Shape::Hidden); break;
    case 1: platform::setCursorShape(Shape::Normal); break;
    case 2: platform::setCursorShape(Shape::Block); break;
    default: break;
    }
}

uint8_t CursorShape() { return cursorType; }

// Positions are kept as bytes: a column or row 0 is 255 (off the screen).
void SetCursorPos(uint8_t x, uint8_t y) {
    platform::setCursorPosition(static_cast<uint8_t>(x - 1), static_cast<uint8_t>(y - 1));
}

// The byte cast turns a stored 255 back into 0, so a cursor placed off the screen survives being
// saved and restored by a window.
uint8_t CursorColumn() { return static_cast<uint8_t>(platform::cursorColumn() + 1); }

uint8_t CursorRow() { return static_cast<uint8_t>(platform::cursorRow() + 1); }

void Beep() { platform::ringBell(); }

// Drops the saved windows without putting their cells back; the screen contents and ActiveColours
// stay as they are.
void ResetScreen() {
    windows.clear();
    backgrounds.clear();
    BackgroundMask = 0;
    cursorType = 1;
    ResetKeyLabels();
}
