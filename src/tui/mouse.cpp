#include "tui/mouse.h"

#include <cstring>

#include "platform/exitchain.h"
#include "platform/keywords.h"
#include "platform/machine.h"
#include "platform/mousedriver.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/videosetup.h"

bool MouseEnabled = false;
uint8_t PointerMode = kPointerGraphic;
int PointerX = 0, PointerY = 0;
int MaxX = 0, MaxY = 0;
int CharHeight = 8;
bool PointerMoved = false;
bool PointerVisible = false;
bool MouseClicked = false;
bool LeftButtonDown = false;
bool HandlerBusy = false;
bool WindowsEnhanced = false;
uint8_t ClickColumn = 0, ClickRow = 0;

namespace {

constexpr uint8_t kNormalSet[4] = {0xC7, 0xC8, 0xC9, 0xCA};
constexpr uint8_t kAlternateSet[4] = {0x00, 0x01, 0x02, 0x03};
constexpr int kGlyphBytes = 32;
// Offsets of the four cells of the pointer block: top-left, top-right,
// bottom-left, bottom-right.
constexpr int cols[4] = {0, 1, 0, 1}, rows[4] = {0, 0, 1, 1};
constexpr int kSecondArea = 0x2000;

constexpr uint16_t kMask16[16] = {0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00, 0xFF80,
                                  0xFE00, 0x1E00, 0x1F00, 0x0F00, 0x0F00, 0,      0,      0};
constexpr uint16_t kShape16[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x6800,
                                   0x0C00, 0x0C00, 0x0600, 0x0600, 0,      0,      0,      0};
constexpr uint16_t kMaskSmall[16] = {0xE000, 0xF000, 0xFC00, 0xFF00, 0xFE00, 0x1F00, 0x0F00, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint16_t kShapeSmall[16] = {0x4000, 0x6000, 0x7800, 0x7E00, 0x0C00, 0x0600, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

bool driverPresent = false;
platform::ExitHandler previousExit = nullptr;
const uint8_t* setInUse = kNormalSet;
uint8_t savedGlyphs[2][4][kGlyphBytes];  // the font's own glyphs of the set in use
uint8_t savedCells[4];                   // characters under the pointer block
bool cellInside[4];
int savedColumn0 = 0, savedRow0 = 0;

int Columns() { return ScreenColumns(); }

uint8_t* CellAt(int col0, int row0) { return platform::screenMemory() + (row0 * Columns() + col0) * 2; }

bool Inside(int col0, int row0) { return col0 >= 0 && row0 >= 0 && col0 < Columns() && row0 < ScreenRows; }

// Plane 2 of the video memory, where the character generator lies.
void OpenPlane2() {
    platform::disableInterrupts();
    platform::outPort(0x3C4, 2);
    platform::outPort(0x3C5, 0x04);
    platform::outPort(0x3C4, 4);
    platform::outPort(0x3C5, 0x07);
    platform::enableInterrupts();
    platform::outPort(0x3CE, 4);
    platform::outPort(0x3CF, 0x02);
    platform::outPort(0x3CE, 5);
    platform::outPort(0x3CF, 0x00);
    platform::outPort(0x3CE, 6);
    platform::outPort(0x3CF, 0x00);
}

void ClosePlane2() {
    platform::disableInterrupts();
    platform::outPort(0x3C4, 2);
    platform::outPort(0x3C5, 0x03);
    platform::outPort(0x3C4, 4);
    platform::outPort(0x3C5, 0x03);
    platform::enableInterrupts();
    platform::outPort(0x3CE, 4);
    platform::outPort(0x3CF, 0x00);
    platform::outPort(0x3CE, 5);
    platform::outPort(0x3CF, 0x10);
    platform::outPort(0x3CE, 6);
    platform::outPort(0x3CF, 0x0E);
    if (platform::getVideoMode().mode == 7) {
        platform::outPort(0x3CE, 6);
        platform::outPort(0x3CF, 0x08);
    }
}

uint8_t* Glyph(uint8_t code, int area) {
    return platform::characterGenerator() + code * kGlyphBytes + area * kSecondArea;
}

// With plane 2 open: keep the glyphs of the set's four characters.
void SaveSetGlyphs() {
    for (int area = 0; area < 2; ++area)
        for (int k = 0; k < 4; ++k) std::memcpy(savedGlyphs[area][k], Glyph(setInUse[k], area), kGlyphBytes);
}

void RestoreSetGlyphs(int areas) {
    for (int area = 0; area < areas; ++area)
        for (int k = 0; k < 4; ++k) std::memcpy(Glyph(setInUse[k], area), savedGlyphs[area][k], kGlyphBytes);
}

void WaitRetraceStart() {
    while (platform::inPort(0x3DA) & 0x08) {}
    while (!(platform::inPort(0x3DA) & 0x08)) {}
}

void MouseExitHandler() {
    platform::mouseSetEventHandler(0, nullptr);
    platform::setExitHandler(previousExit);
}

bool IsShade(uint8_t c) { return c == 0xB0 || c == 0xB1 || c == 0xB2; }

// Chooses the pointer set from what lies under the right-hand column and
// swaps the kept glyphs when it changes.
void ChooseSet() {
    bool shade = (cellInside[1] && IsShade(savedCells[1])) || (cellInside[3] && IsShade(savedCells[3]));
    const uint8_t* wanted = shade ? kAlternateSet : kNormalSet;
    if (wanted == setInUse) return;
    OpenPlane2();
    RestoreSetGlyphs(2);
    setInUse = wanted;
    SaveSetGlyphs();
    ClosePlane2();
}

void DrawGraphicPointer(int dx, int dy) {
    OpenPlane2();
    uint8_t work[4][kGlyphBytes];
    for (int k = 0; k < 4; ++k) std::memcpy(work[k], Glyph(savedCells[k], 0), kGlyphBytes);
    uint16_t bitmap[32];
    for (int i = 0; i < CharHeight; ++i) {
        bitmap[i] = static_cast<uint16_t>(work[0][i] << 8 | work[1][i]);
        bitmap[CharHeight + i] = static_cast<uint16_t>(work[2][i] << 8 | work[3][i]);
    }
    const uint16_t* mask = CharHeight == 16 ? kMask16 : kMaskSmall;
    const uint16_t* shape = CharHeight == 16 ? kShape16 : kShapeSmall;
    for (int i = 0; i < CharHeight; ++i) {
        uint16_t& row = bitmap[dy + i];
        row = static_cast<uint16_t>((row & ~(mask[i] >> dx)) | (shape[i] >> dx));
    }
    for (int i = 0; i < CharHeight; ++i) {
        work[0][i] = static_cast<uint8_t>(bitmap[i] >> 8);
        work[1][i] = static_cast<uint8_t>(bitmap[i]);
        work[2][i] = static_cast<uint8_t>(bitmap[CharHeight + i] >> 8);
        work[3][i] = static_cast<uint8_t>(bitmap[CharHeight + i]);
    }
    for (int k = 0; k < 4; ++k) std::memcpy(Glyph(setInUse[k], 0), work[k], kGlyphBytes);
    ClosePlane2();
    for (int k = 0; k < 4; ++k)
        if (cellInside[k]) CellAt(savedColumn0 + cols[k], savedRow0 + rows[k])[0] = setInUse[k];
}

// The nearest key-line label F<digit> at or left of column (1-based).
void ClickOnKeyLine(int column, int row) {
    for (int c = column; c >= 1; --c) {
        uint8_t ch = CellAt(c - 1, row - 1)[0];
        uint8_t next = c < Columns() ? CellAt(c, row - 1)[0] : 0;
        if (ch != 'F' || next < '0' || next > '9') continue;
        MouseClicked = false;
        uint8_t after = c + 1 < Columns() ? CellAt(c + 1, row - 1)[0] : 0;
        if (after >= '0' && after <= '9') {
            StuffKey(AltPressed() ? KeyWord::AltF10 : CtrlPressed() ? KeyWord::CtrlF10 : KeyWord::F10);
        } else {
            int base = AltPressed() ? 0x68 : CtrlPressed() ? 0x5E : 0x3B;
            StuffKey(static_cast<uint16_t>((next - '1' + base) << 8));
        }
        return;
    }
}

void HandleLeftRelease(int column, int row) {
    MouseClicked = true;
    LeftButtonDown = false;
    HidePointer();
    uint8_t ch = CellAt(column - 1, row - 1)[0];
    if (ch == 0xFE) {
        MouseClicked = false;
        StuffKey(KeyWord::EscCharacter);
    } else if (row >= ScreenRows - 1) {
        ClickOnKeyLine(column, row);
    }
}

}  // namespace

int PointerColumn() { return PointerX / 8 + 1; }
int PointerRow() { return PointerY / CharHeight + 1; }

void InitMouseModule() {
    previousExit = platform::exitHandler();
    platform::setExitHandler(MouseExitHandler);
}

void InitMouse() {
    uint8_t al = platform::multiplexWindowsCheck();
    WindowsEnhanced = al != 0x00 && al != 0x80;
    PointerMode = kPointerGraphic;
    MouseEnabled = true;
    PointerMoved = MouseClicked = LeftButtonDown = false;
    PointerVisible = HandlerBusy = false;
    CharHeight = 8;
    driverPresent = platform::mouseVectorInstalled();
}

void SetUpPointer() {
    PointerVisible = HandlerBusy = false;
    PointerMoved = MouseClicked = LeftButtonDown = false;
    CharHeight = ScreenRows == 25 ? 16 : ScreenRows == 28 ? 14 : 8;
    if (!MouseEnabled) return;
    if (!EgaVgaPresent || VideoMode == 7 || VideoMode == 0x87 || WindowsEnhanced) PointerMode = kPointerCharacter;
    if (!driverPresent) {
        MouseEnabled = false;
        return;
    }
    if (PointerMode == kPointerGraphic) {
        setInUse = kNormalSet;
        WaitRetraceStart();
        OpenPlane2();
        SaveSetGlyphs();
        ClosePlane2();
    }
    PointerX = 320;
    PointerY = 200;
    int biosRows = platform::biosData()[0x84] + 1;
    MaxX = Columns() * 8 - 8;
    MaxY = CharHeight * biosRows - 2;
    platform::mouseSetPosition(0, 0);
    platform::mouseSetHorizontalRange(0, Columns() - 1);
    platform::mouseSetVerticalRange(0, platform::biosData()[0x84]);
    platform::mouseSetEventHandler(0xFF, MouseEventHandler);
}

void ShowPointer() {
    if (!MouseEnabled) return;
    HidePointer();
    savedColumn0 = PointerX / 8;
    savedRow0 = PointerY / CharHeight;
    int dx = PointerX % 8, dy = PointerY % CharHeight;
    for (int k = 0; k < 4; ++k) {
        cellInside[k] = Inside(savedColumn0 + cols[k], savedRow0 + rows[k]);
        savedCells[k] = cellInside[k] ? CellAt(savedColumn0 + cols[k], savedRow0 + rows[k])[0] : ' ';
    }
    if (PointerMode == kPointerGraphic) {
        ChooseSet();
        DrawGraphicPointer(dx, dy);
    } else if (cellInside[0]) {
        CellAt(savedColumn0, savedRow0)[0] = 0xB2;
    }
    PointerVisible = true;
    PointerMoved = false;
}

void HidePointer() {
    if (MouseEnabled && PointerVisible) {
        if (PointerMode == kPointerGraphic) {
            WaitRetraceStart();
            for (int k = 0; k < 4; ++k)
                if (cellInside[k]) CellAt(savedColumn0 + cols[k], savedRow0 + rows[k])[0] = savedCells[k];
        } else if (cellInside[0]) {
            CellAt(savedColumn0, savedRow0)[0] = savedCells[0];
        }
    }
    PointerVisible = false;
}

void ShutDownMouse() {
    if (!MouseEnabled) return;
    HidePointer();
    if (PointerMode == kPointerGraphic) {
        OpenPlane2();
        RestoreSetGlyphs(1);
        ClosePlane2();
    }
    platform::mouseSetEventHandler(0, nullptr);
}

void MouseEventHandler() {
    if (HandlerBusy) return;
    HandlerBusy = true;
    // The motion is read only once the previous one has been drawn; until
    // then it stays in the driver's counters, so that the pointer keeps in
    // step with the terminal's mouse instead of losing movements.
    if (!PointerMoved) {
        int16_t mx, my;
        platform::readMotionCounters(mx, my);
        PointerX += mx;
        PointerY += my;
        PointerMoved = true;
        if (PointerX < 0) PointerX = 0;
        if (PointerY < 0) PointerY = 0;
        if (PointerX > MaxX) PointerX = MaxX;
        if (PointerY > MaxY) PointerY = MaxY;
        int column = PointerColumn(), row = PointerRow();
        if (row == 1 && column >= 73) {
            MouseClicked = false;
            StuffKey(KeyWord::AltU);
        }
        LeftButtonDown = (platform::mouseButtonState() & 1) != 0;
        if (platform::mouseReleaseCount(0) > 0) HandleLeftRelease(column, row);
    }
    if (platform::mouseReleaseCount(1) > 0) {
        MouseClicked = false;
        StuffKey(KeyWord::EscCharacter);
    }
    HandlerBusy = false;
}

void IdleWait() {
    PointerMoved = true;
    while (!KeyWaiting() && !MouseClicked) {
        if (PointerMoved) ShowPointer();
    }
    HidePointer();
}

bool CtrlPressed() { return (platform::shiftState() & 0x04) != 0; }
bool AltPressed() { return (platform::shiftState() & 0x08) != 0; }

void ResetMouse() {
    MouseEnabled = false;
    PointerMode = kPointerGraphic;
    PointerX = PointerY = 0;
    MaxX = MaxY = 0;
    CharHeight = 8;
    PointerMoved = PointerVisible = MouseClicked = LeftButtonDown = HandlerBusy = false;
    WindowsEnhanced = false;
    ClickColumn = ClickRow = 0;
    driverPresent = false;
    previousExit = nullptr;
    setInUse = kNormalSet;
}
