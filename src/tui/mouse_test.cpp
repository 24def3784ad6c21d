#include "tui/mouse.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/keywords.h"
#include "platform/headless.h"
#include "testenv.h"
#include "tui/keyboard.h"
#include "tui/screen.h"

using platform::screenChar;

class MouseTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Start(platform::ScreenSetup{});
    }
    void Start(const platform::ScreenSetup& setup) {
        restart(setup);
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
    DrawKeyLine(25, " F1 Hilfe  F5 Suchen  F10 Ende");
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
    platform::ScreenSetup setup;
    setup.mouse = false;
    Start(setup);
    EXPECT_FALSE(MouseEnabled);
    machine->key(KeyWord::Enter);
    IdleWait();
    EXPECT_EQ(GetKey(), 13);
}

// The key line is known by what DrawKeyLine drew: text that only looks
// like a label is none, a label drawn over is gone, and one that a closed
// window puts back counts again.
TEST_F(MouseTest, KeyLabelsAreWhatTheKeyLineDrew) {
    auto clickGives = [&](int column, int row) -> uint16_t {
        machine->click(column, row);
        IdleWait();
        if (MouseClicked) {
            MouseClicked = false;
            return 0;
        }
        uint16_t key = NextKeyWord();
        FlushKeyboard();
        return key;
    };
    WriteText(1, 25, " F1 Hilfe  F5 Suchen");
    EXPECT_EQ(clickGives(14, 25), 0);
    DrawKeyLine(25, " F1 Hilfe  F5 Suchen  F10 Ende");
    EXPECT_EQ(clickGives(14, 25), KeyWord::F5);
    // A window over the key line with its own labels.
    OpenWindow(1, 25, 80, 25, 5);
    EXPECT_EQ(clickGives(14, 25), 0);
    DrawKeyLine(25, " Esc Ende  F2 Drucken");
    EXPECT_EQ(clickGives(14, 25), KeyWord::F2);
    EXPECT_EQ(clickGives(30, 25), KeyWord::F2);
    CloseWindow();
    EXPECT_EQ(clickGives(14, 25), KeyWord::F5);
    EXPECT_EQ(clickGives(30, 25), KeyWord::F10);
    // Text written over a label takes it away; the label to its left stays.
    WriteText(12, 25, "Suchen");
    EXPECT_EQ(clickGives(14, 25), KeyWord::F1);
}

// Reports beyond the screen put the pointer on its last cell, on screens of
// every size.
TEST_F(MouseTest, PointerStaysOnTheScreen) {
    for (int rows : {25, 28, 43, 50}) {
        SCOPED_TRACE(rows);
        platform::ScreenSetup setup;
        setup.rows = rows;
        Start(setup);
        EXPECT_EQ(PointerColumn(), 41);
        EXPECT_EQ(PointerRow(), rows / 2 + 1);
        machine->click(200, 300);
        IdleWait();
        EXPECT_TRUE(MouseClicked);
        EXPECT_EQ(PointerColumn(), 80);
        EXPECT_EQ(PointerRow(), rows);
        MouseClicked = false;
        uint8_t seen = 0;
        machine->mouse(90, rows + 1);
        machine->action([&] { seen = screenChar(80, rows); });
        Wait();
        EXPECT_EQ(seen, 0xB2);
        EXPECT_EQ(GetKey(), 'x');
    }
}
