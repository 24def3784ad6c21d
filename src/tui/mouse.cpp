#include "tui/mouse.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/keywords.h"
#include "tui/keyboard.h"
#include "tui/keylabels.h"
#include "tui/screen.h"

bool MouseEnabled = false;
bool PointerMoved = false;
bool PointerVisible = false;
bool MouseClicked = false;
bool LeftButtonDown = false;

namespace {

constexpr uint8_t kPointerChar = 0xB2;
constexpr uint8_t kCloseMark = 0xFE;
// Row 1 from this column on is the corner that types Alt+U.
constexpr int kCornerColumn = 73;

// What the mouse events told that the pointer has not taken yet: where the
// pointer is to go, the buttons held, and the releases not yet handled.
struct Reports {
    int column = 1, row = 1;
    bool left = false, right = false;
    uint8_t modifiers = 0;
    int leftReleases = 0, rightReleases = 0;
};

Reports reports;
int pointerColumn = 1, pointerRow = 1;  // where the pointer is (taken)
// The cell under the drawn pointer and its character.
int drawnColumn = 1, drawnRow = 1;
uint8_t coveredChar = ' ';

uint8_t* CellAt(int column, int row) {
    return platform::screenCells() + ((row - 1) * ScreenColumns() + (column - 1)) * 2;
}

bool Inside(int column, int row) { return column >= 1 && row >= 1 && column <= ScreenColumns() && row <= ScreenRows(); }

// F1 to F9 by their digit, F10 by two digits; Ctrl and Alt give their keys.
uint16_t FunctionKeyOf(const KeyLabel& label, uint8_t modifiers) {
    const bool alt = modifiers & platform::Modifier::Alt, ctrl = modifiers & platform::Modifier::Ctrl;
    if (label.twoDigits) return alt ? KeyWord::AltF10 : ctrl ? KeyWord::CtrlF10 : KeyWord::F10;
    const int base = alt ? 0x68 : ctrl ? 0x5E : 0x3B;
    return static_cast<uint16_t>((label.digit - '1' + base) << 8);
}

void HandleLeftRelease(int column, int row) {
    MouseClicked = true;
    LeftButtonDown = false;
    HidePointer();
    if (CellAt(column, row)[0] == kCloseMark) {
        MouseClicked = false;
        StuffKey(KeyWord::EscCharacter);
        return;
    }
    if (row < ScreenRows() - 1) return;  // the two key-line rows at the bottom
    if (const KeyLabel* label = KeyLabelLeftOf(column, row)) {
        MouseClicked = false;
        StuffKey(FunctionKeyOf(*label, reports.modifiers));
    }
}

// Takes the reported place once the pointer has been drawn at the last one,
// so that the pointer is seen on its way; a release of the right button is
// taken at once.
void TakeReports() {
    if (!PointerMoved) {
        pointerColumn = reports.column;
        pointerRow = reports.row;
        PointerMoved = true;
        if (pointerRow == 1 && pointerColumn >= kCornerColumn) {
            MouseClicked = false;
            StuffKey(KeyWord::AltU);
        }
        LeftButtonDown = reports.left;
        if (reports.leftReleases > 0) {
            reports.leftReleases = 0;
            HandleLeftRelease(pointerColumn, pointerRow);
        }
    }
    if (reports.rightReleases > 0) {
        reports.rightReleases = 0;
        MouseClicked = false;
        StuffKey(KeyWord::EscCharacter);
    }
}

}  // namespace

int PointerColumn() { return pointerColumn; }
int PointerRow() { return pointerRow; }

void InitMouse() {
    MouseEnabled = platform::mouseAvailable();
    PointerMoved = MouseClicked = LeftButtonDown = PointerVisible = false;
}

void SetUpPointer() {
    PointerVisible = PointerMoved = MouseClicked = LeftButtonDown = false;
    pointerColumn = ScreenColumns() / 2 + 1;
    pointerRow = ScreenRows() / 2 + 1;
    reports = Reports{};
    reports.column = pointerColumn;
    reports.row = pointerRow;
}

void ShowPointer() {
    if (!MouseEnabled) return;
    HidePointer();
    drawnColumn = pointerColumn;
    drawnRow = pointerRow;
    if (Inside(drawnColumn, drawnRow)) {
        uint8_t* cell = CellAt(drawnColumn, drawnRow);
        coveredChar = cell[0];
        cell[0] = kPointerChar;
    }
    PointerVisible = true;
    PointerMoved = false;
}

void HidePointer() {
    if (MouseEnabled && PointerVisible && Inside(drawnColumn, drawnRow)) CellAt(drawnColumn, drawnRow)[0] = coveredChar;
    PointerVisible = false;
}

void ShutDownMouse() {
    HidePointer();
    MouseEnabled = false;
}

void MouseReport(const platform::InputEvent& e) {
    if (!MouseEnabled) return;
    if (reports.left && !e.left) ++reports.leftReleases;
    if (reports.right && !e.right) ++reports.rightReleases;
    reports.left = e.left;
    reports.right = e.right;
    reports.modifiers = e.shiftState;
    reports.column = std::clamp(e.column, 1, ScreenColumns());
    reports.row = std::clamp(e.row, 1, ScreenRows());
    TakeReports();
}

bool ServiceMouse() {
    if (!MouseEnabled) return false;
    const bool moved = reports.column != pointerColumn || reports.row != pointerRow;
    if (!moved && reports.leftReleases == 0 && reports.rightReleases == 0) return false;
    const bool wasMoved = PointerMoved;
    const int rightBefore = reports.rightReleases;
    TakeReports();
    // Progress when the place was taken or a release was handled; a report
    // left for later (the pointer not yet drawn) is none.
    return !wasMoved || reports.rightReleases != rightBefore;
}

void IdleWait() {
    PointerMoved = true;
    while (!KeyWaiting() && !MouseClicked) {
        if (PointerMoved) ShowPointer();
    }
    HidePointer();
}

void ResetMouse() {
    MouseEnabled = false;
    PointerMoved = PointerVisible = MouseClicked = LeftButtonDown = false;
    reports = Reports{};
    pointerColumn = pointerRow = 1;
    drawnColumn = drawnRow = 1;
    coveredChar = ' ';
}
