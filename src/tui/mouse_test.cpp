#include "tui/mouse.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/keywords.h"
#include "platform/machine.h"
#include "testenv.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tui/videosetup.h"

using platform::screenChar;

class MouseTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Start(platform::MachineConfig{});
    }
    void Start(const platform::MachineConfig& config) {
        restart(config);
        QueryVideoState();
        InitMouse();
        SetUpPointer();
    }
    // Runs the idle wait; a trailing key ends it when no click does.
    void Wait() {
        machine->key(0x2D78);  // x
        IdleWait();
    }
    uint16_t NextKeyWord() {
        uint8_t c = GetKey();
        return c ? c : static_cast<uint16_t>(GetKey() << 8);
    }
};

TEST_F(MouseTest, ClickLandsOnTheTerminalCell) {
    machine->click(30, 10);
    IdleWait();
    EXPECT_TRUE(MouseClicked);
    EXPECT_EQ(PointerColumn(), 30);
    EXPECT_EQ(PointerRow(), 10);
    // Moves after the click keep the pointer in step with the terminal.
    MouseClicked = false;
    machine->mouse(1, 1);
    machine->mouse(80, 25);
    machine->click(45, 3);
    IdleWait();
    EXPECT_EQ(PointerColumn(), 45);
    EXPECT_EQ(PointerRow(), 3);
}

TEST_F(MouseTest, KeyLineClicksBecomeFunctionKeys) {
    WriteText(1, 25, " F1 Hilfe  F5 Suchen  F10 Ende");
    struct {
        int column;
        uint8_t shift;
        uint16_t key;
    } cases[] = {
        {15, 0x04, 0x6200},            // on the word after F5 with Ctrl
        {24, 0x08, KeyWord::AltF10},   // F10 with Alt
        {2, 0x00, KeyWord::F1},        // F1
        {29, 0x04, KeyWord::CtrlF10},  // Ctrl-F10 on its description
        {12, 0x08, 0x6C00},            // Alt-F5
    };
    for (auto& c : cases) {
        machine->click(c.column, 25, c.shift);
        IdleWait();
        EXPECT_FALSE(MouseClicked) << c.column;
        EXPECT_EQ(NextKeyWord(), c.key) << c.column;
        FlushKeyboard();
    }
    // A key-line click that finds no label stays a plain click.
    WriteText(1, 24, "kein Etikett");
    machine->click(5, 24);
    IdleWait();
    EXPECT_TRUE(MouseClicked);
}

TEST_F(MouseTest, BoxCloseCharacterAndRightButtonGiveEsc) {
    WriteText(40, 5, "\xFE");
    machine->click(40, 5);
    IdleWait();
    EXPECT_FALSE(MouseClicked);
    EXPECT_EQ(GetKey(), 27);
    FlushKeyboard();
    machine->rightClick(10, 10);
    IdleWait();
    EXPECT_EQ(GetKey(), 27);
}

TEST_F(MouseTest, TopRightCornerGivesAltU) {
    machine->mouse(75, 1);
    IdleWait();
    EXPECT_EQ(NextKeyWord(), KeyWord::AltU);
}

TEST_F(MouseTest, CharacterPointerShowsAndHides) {
    EXPECT_EQ(PointerMode, kPointerCharacter);  // no EGA/VGA
    WriteText(20, 7, "Q");
    machine->mouse(20, 7);
    uint8_t seen = 0;
    machine->action([&] { seen = screenChar(20, 7); });
    Wait();
    EXPECT_EQ(seen, 0xB2);
    EXPECT_EQ(screenChar(20, 7), 'Q');
    EXPECT_EQ(GetKey(), 'x');
}

TEST_F(MouseTest, NoDriverMeansKeyboardOnly) {
    platform::MachineConfig config;
    config.mouseDriver = false;
    Start(config);
    EXPECT_FALSE(MouseEnabled);
    machine->key(KeyWord::Enter);
    IdleWait();
    EXPECT_EQ(GetKey(), 13);
}

class GraphicPointerTest : public MouseTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        platform::MachineConfig vga;
        vga.vga = true;
        // A font with a recognisable pattern in every glyph.
        Start(vga);
        uint8_t* font = platform::characterGenerator();
        for (int code = 0; code < 256; ++code)
            for (int row = 0; row < 32; ++row) {
                font[code * 32 + row] = static_cast<uint8_t>(code);
                font[code * 32 + row + 0x2000] = static_cast<uint8_t>(code);
            }
        SetUpPointer();  // keeps the font's glyphs of the pointer characters
    }
};

TEST_F(GraphicPointerTest, ArrowDrawnIntoTheNormalSet) {
    EXPECT_EQ(PointerMode, kPointerGraphic);
    EXPECT_EQ(CharHeight, 16);
    WriteText(10, 5, "AB");
    WriteText(10, 6, "CD");
    uint8_t cells[4] = {};
    uint8_t glyphRow1 = 0;
    machine->mouse(10, 5);
    machine->action([&] {
        cells[0] = screenChar(10, 5);
        cells[1] = screenChar(11, 5);
        cells[2] = screenChar(10, 6);
        cells[3] = screenChar(11, 6);
        glyphRow1 = platform::characterGenerator()[0xC7 * 32 + 1];
    });
    Wait();
    EXPECT_EQ(cells[0], 0xC7);
    EXPECT_EQ(cells[1], 0xC8);
    EXPECT_EQ(cells[2], 0xC9);
    EXPECT_EQ(cells[3], 0xCA);
    // Row 1 of 'A' (41h) with the mask E000h cleared and the shape 4000h set.
    EXPECT_EQ(glyphRow1, static_cast<uint8_t>((0x41 & ~0xE0) | 0x40));
    EXPECT_EQ(screenChar(10, 5), 'A');
    EXPECT_EQ(screenChar(11, 6), 'D');
    EXPECT_FALSE(platform::plane2Open());
}

TEST_F(GraphicPointerTest, ShadeSwitchesToTheAlternateSetAndBack) {
    WriteText(30, 8, "\xB1\xB1\xB1");
    uint8_t onShade = 0, offShade = 0, fontC7 = 0;
    machine->mouse(29, 8);
    machine->action([&] { onShade = screenChar(29, 8); });
    machine->mouse(50, 12);
    machine->action([&] {
        offShade = screenChar(50, 12);
        fontC7 = platform::characterGenerator()[0x00 * 32 + 5];
    });
    Wait();
    EXPECT_EQ(onShade, 0x00);
    EXPECT_EQ(offShade, 0xC7);
    EXPECT_EQ(fontC7, 0x00);  // the alternate set's glyph was put back
    ShutDownMouse();
    EXPECT_EQ(platform::characterGenerator()[0xC7 * 32 + 3], 0xC7);
    ShutDownMouse();  // twice is harmless
}

TEST_F(GraphicPointerTest, CellsOutsideTheScreenAreLeftAlone) {
    machine->mouse(80, 25);
    uint8_t corner = 0;
    machine->action([&] { corner = screenChar(80, 25); });
    Wait();
    EXPECT_EQ(corner, 0xC7);
    EXPECT_EQ(screenChar(80, 25), ' ');
}

TEST_F(MouseTest, PointerKindAndLimitsFollowTheScreen) {
    struct Case {
        const char* what;
        bool vga, ega;
        uint8_t mode, rows, windowsAL;
        uint8_t pointer;
        int screenRows, charHeight;
    } cases[] = {
        {"VGA 80x50", true, false, 3, 50, 0x00, kPointerGraphic, 50, 8},
        {"EGA 80x43", false, true, 3, 43, 0x00, kPointerGraphic, 43, 8},
        {"VGA 80x28", true, false, 3, 28, 0x00, kPointerGraphic, 28, 14},
        {"VGA mode 7", true, false, 7, 25, 0x00, kPointerCharacter, 25, 16},
        {"VGA under Windows", true, false, 3, 25, 0x03, kPointerCharacter, 25, 16},
        {"VGA, AL 80h", true, false, 3, 25, 0x80, kPointerGraphic, 25, 16},
        {"CGA", false, false, 3, 25, 0x00, kPointerCharacter, 25, 16},
    };
    for (const Case& c : cases) {
        platform::MachineConfig config;
        config.vga = c.vga;
        config.ega = c.ega;
        config.videoMode = c.mode;
        config.rows = c.rows;
        config.windowsAL = c.windowsAL;
        Start(config);
        EXPECT_EQ(ScreenRows, c.screenRows) << c.what;
        EXPECT_EQ(PointerMode, c.pointer) << c.what;
        EXPECT_EQ(CharHeight, c.charHeight) << c.what;
        EXPECT_EQ(MaxX, 80 * 8 - 8) << c.what;
        EXPECT_EQ(MaxY, c.charHeight * c.rows - 2) << c.what;
    }
}

// Inside its cell the arrow is moved by the pixel offsets dx and dy; rows
// that fall below the cell go into the two lower glyphs.
TEST_F(GraphicPointerTest, ArrowShiftedByTheOffsetsInsideTheCell) {
    WriteText(11, 6, "AB");
    WriteText(11, 7, "CD");
    PointerX = 10 * 8 + 3;  // column 11, dx 3
    PointerY = 5 * 16 + 9;  // row 6, dy 9
    ShowPointer();
    const uint8_t* font = platform::characterGenerator();
    auto glyph = [&](uint8_t code, int row) { return font[code * 32 + row]; };
    EXPECT_EQ(glyph(0xC7, 8), 0x41);  // above dy: the covered glyph
    // Row 11 = arrow row 2: mask F000h and shape 6000h shifted by 3.
    EXPECT_EQ(glyph(0xC7, 11), static_cast<uint8_t>(((0x4142 & ~(0xF000 >> 3)) | (0x6000 >> 3)) >> 8));
    // Arrow row 7 lands on row 0 of the lower glyphs: mask FF80h, shape 6800h.
    uint16_t low = static_cast<uint16_t>((0x4344 & ~(0xFF80 >> 3)) | (0x6800 >> 3));
    EXPECT_EQ(glyph(0xC9, 0), low >> 8);
    EXPECT_EQ(glyph(0xCA, 0), low & 0xFF);
    EXPECT_EQ(font[0xC7 * 32 + 0x2000 + 11], 0xC7);  // the second area is left alone
    EXPECT_EQ(screenChar(11, 6), 0xC7);
    EXPECT_EQ(screenChar(12, 7), 0xCA);
    HidePointer();
    EXPECT_EQ(screenChar(11, 6), 'A');
    EXPECT_EQ(screenChar(12, 7), 'D');
}
