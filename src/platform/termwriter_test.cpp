#include "platform/termwriter.h"

#include <gtest/gtest.h>

#include <string>

using platform::CellStyle;
using platform::TermCaps;
using platform::TermWriter;

namespace {

// Control strings that read as what they do.
TermCaps readableCaps(bool colours = true) {
    // The erase strings stay empty and both erase and corner flags stay false; a test that needs
    // them sets them on its own copy.
    TermCaps caps;
    caps.moveTo = [](int row, int column) {
        std::string s = "<";
        s += std::to_string(row);
        s += ',';
        s += std::to_string(column);
        s += '>';
        return s;
    };
    caps.foreground = [](int c) { return std::string("<F").append(std::to_string(c)).append(">"); };
    caps.background = [](int c) { return std::string("<B").append(std::to_string(c)).append(">"); };
    caps.reset = "<0>";
    caps.bold = "<bold>";
    caps.blink = "<blink>";
    caps.reverse = "<rev>";
    caps.colours = colours;
    return caps;
}

CellStyle style(int fg, int bg, bool bold = false) {
    CellStyle s;
    s.foreground = fg;
    s.background = bg;
    s.bold = bold;
    return s;
}

// After forget() black on black is current but the cursor is not known, so the first cell of a
// test sends a move and just those colours that differ from black.
struct Fixture : ::testing::Test {
    TermWriter writer{readableCaps()};
    std::string out;
    void SetUp() override { writer.forget(); }
    // Hands over the bytes gathered so far and empties out, so that the next expectation sees only
    // what was appended since.
    std::string take() {
        std::string s;
        s.swap(out);
        return s;
    }
};

using TermWriterTest = Fixture;

TEST_F(TermWriterTest, ACharacterInTheCurrentColoursIsOneByte) {
    // Typing into a white-on-blue field: the first character sets the
    // colours, every further one is the character alone, and the cursor
    // already stands behind it.
    writer.cell(out, 9, 9, style(15, 4), "S", 80);
    EXPECT_EQ(take(), "<9,9><F15><B4>S");
    writer.moveCursor(out, 9, 10);
    EXPECT_EQ(take(), "");
    writer.cell(out, 9, 10, style(15, 4), "e", 80);
    EXPECT_EQ(take(), "e");
    writer.cell(out, 9, 11, style(15, 4), "h", 80);
    writer.moveCursor(out, 9, 12);
    EXPECT_EQ(take(), "h");
}

TEST_F(TermWriterTest, OnlyWhatDiffersIsSent) {
    writer.cell(out, 0, 0, style(15, 4), "a", 80);
    take();
    writer.cell(out, 0, 1, style(14, 4), "b", 80);  // another foreground only
    EXPECT_EQ(take(), "<F14>b");
    writer.cell(out, 0, 2, style(14, 1), "c", 80);  // another background only
    EXPECT_EQ(take(), "<B1>c");
    writer.cell(out, 0, 5, style(14, 1), "d", 80);  // a jump: a move, no colours
    EXPECT_EQ(take(), "<0,5>d");
}

TEST_F(TermWriterTest, AnAttributeIsDroppedByResettingAll) {
    writer.cell(out, 0, 0, style(7, 0, true), "a", 80);
    EXPECT_EQ(take(), "<0,0><bold><F7>a");  // black background is current
    // TermCaps has no string that ends bold alone. The reset also takes the colours away, so both
    // are sent again, even the black background that was current before.
    writer.cell(out, 0, 1, style(7, 0), "b", 80);
    EXPECT_EQ(take(), "<0><F7><B0>b");
}

TEST_F(TermWriterTest, TheLastColumnLeavesTheCursorUnknown) {
    // Column 79 is the last of 80. Terminals differ in where the cursor stands after it, so the
    // next move must be sent in full; after that move the position is known again.
    writer.cell(out, 3, 79, style(7, 1), "x", 80);
    take();
    writer.moveCursor(out, 4, 0);
    EXPECT_EQ(take(), "<4,0>");
    writer.cell(out, 4, 0, style(7, 1), "y", 80);
    EXPECT_EQ(take(), "y");
}

TEST_F(TermWriterTest, BackToNormalIsBlackOnBlackWithoutAttributes) {
    writer.backToNormal(out);
    EXPECT_EQ(take(), "");  // already normal after forget
    writer.cell(out, 0, 0, style(15, 4, true), "a", 80);
    take();
    writer.backToNormal(out);
    EXPECT_EQ(take(), "<0><F0><B0>");
}

TEST(TermWriter, AMonochromeTerminalGetsNoColours) {
    TermWriter writer(readableCaps(false));
    writer.forget();
    std::string out;
    // Colour capabilities are present in these caps, so it is the colours flag alone that keeps
    // <F..> and <B..> out.
    CellStyle inverse;
    inverse.reverse = true;
    writer.cell(out, 0, 0, inverse, "a", 80);
    writer.cell(out, 0, 1, CellStyle{}, "b", 80);
    EXPECT_EQ(out, "<0,0><rev>a<0>b");
}

TEST(TermWriter, TheCornerIsLeftToCursesWhereItWouldScroll) {
    TermCaps caps = readableCaps();
    EXPECT_TRUE(TermWriter(caps).canWrite(24, 79, 80, 25));
    caps.cornerScrolls = true;
    TermWriter writer(caps);
    EXPECT_FALSE(writer.canWrite(24, 79, 80, 25));
    EXPECT_TRUE(writer.canWrite(24, 78, 80, 25));
    EXPECT_TRUE(writer.canWrite(24, 79, 81, 26));
}

TEST(TermWriter, LongBlanksAreErasedOnlyWhereTheColourStays) {
    TermCaps caps = readableCaps();
    caps.eraseToEnd = "<EL>";
    caps.eraseCells = [](int n) { return "<ECH" + std::to_string(n) + ">"; };
    caps.eraseKeepsColour = true;
    TermWriter writer(caps);
    writer.forget();
    std::string out;
    writer.blanks(out, 2, 60, 20, style(15, 4), 80);  // to the last column
    EXPECT_EQ(out, "<2,60><F15><B4><EL>");
    out.clear();
    // Erasing leaves the cursor at column 0, so the cell at column 30 needs a move, which written
    // blanks would have made needless.
    writer.blanks(out, 3, 0, 30, style(15, 4), 80);  // inside the row; the cursor stays
    writer.cell(out, 3, 30, style(15, 4), "x", 80);
    EXPECT_EQ(out, "<3,0><ECH30><3,30>x");
    out.clear();
    writer.blanks(out, 4, 0, 3, style(15, 4), 80);  // short: written
    EXPECT_EQ(out, "<4,0>   ");
    out.clear();
    CellStyle inverse = style(15, 4);
    inverse.reverse = true;
    writer.blanks(out, 5, 76, 4, inverse, 80);  // reverse blanks are written
    EXPECT_EQ(out, "<5,76><rev>    ");

    caps.eraseKeepsColour = false;  // erasing would lose the blue
    // The writer holds its own copy of the caps, so the changed flag needs a new one. <EL> would
    // be a byte shorter than the five blanks: length alone does not decide.
    TermWriter plain(caps);
    plain.forget();
    out.clear();
    plain.blanks(out, 0, 75, 5, style(15, 4), 80);
    EXPECT_EQ(out, "<0,75><F15><B4>     ");
}

TEST(TermWriter, Utf8) {
    // One code point for each UTF-8 length, from one byte to four.
    EXPECT_EQ(platform::utf8(U'S'), "S");
    EXPECT_EQ(platform::utf8(0xE4), "\xC3\xA4");
    EXPECT_EQ(platform::utf8(0x2593), "\xE2\x96\x93");
    EXPECT_EQ(platform::utf8(0x1F600), "\xF0\x9F\x98\x80");
}

}  // namespace
