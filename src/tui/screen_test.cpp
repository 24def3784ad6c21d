/*
 * Draws on the headless screen and reads characters and attributes back from its cells. The
 * expected positions assume 80 columns and 25 rows, and the expected attributes assume the colours
 * loaded by the fixture, such as 0x0F for text and 0x0E for frames. Window tests fill the screen
 * with a pattern, take a byte copy, open and close windows, and compare the whole screen with the
 * copy.
 */
#include "tui/screen.h"

#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/headless.h"
#include "testenv.h"

using platform::screenAttr;
using platform::screenChar;
using platform::screenRow;

class ScreenTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        UseColourTable();
    }
    // Fills the screen with a pattern so that restores can be checked.
    std::string Snapshot() {
        // The explicit length keeps zero bytes, such as the attribute of the first pattern cell,
        // from ending the copy early.
        return std::string(reinterpret_cast<char*>(platform::screenCells()), platform::screenCellBytes());
    }
    // Letters repeat after 26 cells and attributes after 128, so neighbouring cells differ and a
    // restore shifted by a column or row shows up in the comparison.
    void Pattern() {
        uint8_t* s = platform::screenCells();
        for (std::size_t i = 0; i < platform::screenCellBytes(); i += 2) {
            s[i] = static_cast<uint8_t>('a' + (i / 2) % 26);
            s[i + 1] = static_cast<uint8_t>(i / 2 % 128);
        }
    }
};

TEST_F(ScreenTest, WriteUsesBackgroundMaskOrColour) {
    PushBackground(0x70);
    WriteText(3, 2, "Hallo");
    EXPECT_EQ(screenRow(2).substr(2, 5), "Hallo");
    // Mask 0x70 ORed with text colour 0x0F.
    EXPECT_EQ(screenAttr(3, 2), 0x7F);
    PopBackground();
    EXPECT_EQ(BackgroundMask, 0);
    WriteText(1, 3, "");
    EXPECT_EQ(screenChar(1, 3), ' ');
    WriteCentered(0x0E, 10, 20, 4, "");
    EXPECT_EQ(screenRow(4), std::string(80, ' '));
    WriteCentered(0x0E, 10, 20, 4, "abcd");  // 10 + (20-10-4)/2 + 1 = 14
    EXPECT_EQ(screenChar(14, 4), 'a');
    EXPECT_EQ(screenAttr(14, 4), 0x0E);
}

TEST_F(ScreenTest, CodedTextChangesTextColour) {
    // The literal is split so that B is not read as another hex digit of the escape; the 4 counts
    // A, 01h, 1Fh and B.
    WriteCodedText(1, 1,
                   std::string("A\x01\x1F"
                               "B",
                               4));
    // The code pair takes no column, so B follows A directly.
    EXPECT_EQ(screenRow(1).substr(0, 3), "AB ");
    EXPECT_EQ(screenAttr(1, 1), 0x0F);
    EXPECT_EQ(screenAttr(2, 1), 0x1F);
    EXPECT_EQ(TextColour, 0x1F);
    WriteCodedText(1, 2, std::string("C\x01", 2));  // a code in the last place ends the output
    EXPECT_EQ(screenRow(2).substr(0, 2), "C ");
}

TEST_F(ScreenTest, WindowWithShadowSavesAndRestoresItsMargin) {
    Pattern();
    std::string before = Snapshot();
    // Right edge 75 and bottom 14 leave room for a shadow, so columns 5 to 77 of rows 12 to 15 are
    // saved.
    OpenWindow(5, 12, 75, 14, 1);
    EXPECT_EQ(screenChar(5, 12), 0xDA);
    EXPECT_EQ(screenChar(75, 14), 0xD9);
    EXPECT_EQ(screenChar(6, 12), 0xC4);
    EXPECT_EQ(screenChar(5, 13), 0xB3);
    EXPECT_EQ(screenAttr(5, 12), 0x0E);  // FrameColour
    // Shadow: columns 76-77 on rows 13-15, row 15 from column 7 to 75.
    for (int y = 13; y <= 15; ++y) {
        EXPECT_EQ(screenAttr(76, y), 0x07);
        EXPECT_EQ(screenAttr(77, y), 0x07);
    }
    EXPECT_EQ(screenAttr(7, 15), 0x07);
    EXPECT_EQ(screenAttr(75, 15), 0x07);
    // The index is 0-based: 14 rows of 80 cells plus 5 is column 6 of row 15, two bytes per cell,
    // and + 1 picks the attribute.
    EXPECT_EQ(screenAttr(6, 15), static_cast<uint8_t>(before[((14 * 80) + 5) * 2 + 1]));  // not shadowed
    // The right shadow starts one row below the top edge, so row 12 keeps its attribute here.
    EXPECT_EQ(screenAttr(76, 12), static_cast<uint8_t>(before[((11 * 80) + 75) * 2 + 1]));
    EXPECT_EQ(screenChar(76, 13), static_cast<uint8_t>(before[((12 * 80) + 75) * 2]));  // characters stay
    CloseWindow();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ScreenTest, WindowsAtTheEdgesAndStyleSix) {
    Pattern();
    std::string before = Snapshot();
    OpenWindow(1, 21, 80, 25, 1);   // no shadow, no margin
    OpenWindow(10, 20, 30, 24, 2);  // bottom on row 24: shadow drawn and restored
    // Overlaps the first window on rows 21 to 24, so the comparison at the end also depends on
    // closing in reverse order.
    OpenWindow(2, 2, 40, 8, 6);
    // Style 6 draws nothing itself; this text shows that its area was saved all the same.
    WriteText(3, 3, "drawn over");
    CloseWindow();
    CloseWindow();
    CloseWindow();
    EXPECT_EQ(Snapshot(), before);
    CloseWindow();  // nothing open: nothing happens
    EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(ScreenTest, CloseRestoresCursorPosition) {
    SetCursorPos(7, 9);
    OpenWindow(10, 5, 20, 8, 1);
    SetCursorPos(1, 1);
    CloseWindow();
    EXPECT_EQ(CursorColumn(), 7);
    EXPECT_EQ(CursorRow(), 9);
}

TEST_F(ScreenTest, KeyLineColoursNamesAndDescriptions) {
    DrawKeyLine(25, " F1 Hilfe  F10 Ende");
    std::string row = screenRow(25);
    EXPECT_EQ(row.substr(0, 19), " F1 Hilfe  F10 Ende");
    // Key line background 0x10 combined with the key colour 0x0B and the text colour 0x0F.
    const uint8_t key = 0x10 | 0x0B, text = 0x10 | 0x0F;
    const char* expect = "tkkttttttttkkkttttt";  // t = text colour, k = key colour
    for (int i = 0; i < 19; ++i) EXPECT_EQ(screenAttr(i + 1, 25), expect[i] == 'k' ? key : text) << "column " << i + 1;
    for (int x = 20; x <= 80; ++x) EXPECT_EQ(screenAttr(x, 25), text);
}

TEST_F(ScreenTest, ClearRectAndBottomWindow) {
    Pattern();
    PushBackground(0x10);
    // Corners are 0-based here: columns 0 to 9 of row 0 are screen columns 1 to 10 of row 1.
    ClearRect(0, 0, 9, 0);
    PopBackground();
    EXPECT_EQ(screenRow(1).substr(0, 10), std::string(10, ' '));
    EXPECT_EQ(screenAttr(10, 1), 0x1F);
    // The eleventh pattern cell, just right of the cleared area: ten letters after a.
    EXPECT_EQ(screenChar(11, 1), 'k');
    std::string before = Snapshot();
    // On 25 rows this covers row 25 alone; being full width, it has no shadow margin.
    OpenBottomWindow(25, 25);
    EXPECT_EQ(screenRow(25), std::string(80, ' '));
    EXPECT_EQ(screenAttr(1, 25), 0x70 + 0x0F);
    EXPECT_EQ(screenChar(1, 24), static_cast<uint8_t>(before[(23 * 80) * 2]));
    CloseWindow();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ScreenTest, CursorShapes) {
    using Shape = platform::ScreenView::Cursor;
    SetCursorShape(0);
    EXPECT_EQ(platform::cursorShape(), Shape::Hidden);
    SetCursorShape(2);
    EXPECT_EQ(platform::cursorShape(), Shape::Block);
    SetCursorShape(9);  // remembered, no change
    EXPECT_EQ(CursorShape(), 9);
    // The unknown type 9 leaves the block shape set before it.
    EXPECT_EQ(platform::cursorShape(), Shape::Block);
    SetCursorShape(1);
    EXPECT_EQ(platform::cursorShape(), Shape::Normal);
}

TEST_F(ScreenTest, TextsRunOnInTheBufferAndEndAtItsEnd) {
    WriteText(78, 3, "abcdef");  // no clipping: the cells after column 80 are the next row's
    EXPECT_EQ(screenRow(3).substr(77), "abc");
    EXPECT_EQ(screenRow(4).substr(0, 3), "def");
    // The offset is (5 * 80 - 1) * 2 = 798, which is cell 399 counted from 0.
    WriteText(0, 6, "z");  // column 0 is the last cell of the row above
    EXPECT_EQ(screenChar(80, 5), 'z');
    WriteText(78, 25, "abcdef");
    EXPECT_EQ(screenRow(25).substr(77), "abc");
    RepeatChar(1, 26, 10, 'x');  // past the end of the buffer: nothing, no crash
    // Column 0 of row 1 lies before the buffer, so nothing is written and the first cell stays
    // blank.
    WriteText(0, 1, "y");
    EXPECT_EQ(screenChar(1, 1), ' ');
}
