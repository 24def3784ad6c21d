/*
 * Checks the colour mapping, the change detection and the too-small message without a terminal.
 * The styles are driven by a table and then by a sweep over all 256 attribute bytes. The shadow
 * tests draw into a small in-memory Screen and pass its view to update() repeatedly, where each
 * result depends on the picture kept by the call before.
 */
#include "platform/termscreen.h"

#include <gtest/gtest.h>

#include <vector>

#include "casename.h"

using platform::CellRun;
using platform::CellStyle;
using platform::ColourDepth;
using platform::ScreenView;
using platform::TermScreenShadow;

namespace {

TEST(TermColours, PcOrderBecomesAnsiOrder) {
    // PC: black blue green cyan red magenta brown grey; ANSI: black red
    // green yellow blue magenta cyan white.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(platform::ansiColour(pc), expected[pc]) << "PC colour " << pc;
}

// One attribute byte at one colour depth, with the fields of CellStyle it must give. The rows of
// the table are filled by position, so the order of the fields matters.
struct StyleCase {
    const char* name;
    uint8_t attribute;
    ColourDepth depth;
    int foreground, background, pair;
    bool bold, blink, reverse;
};
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class StyleTable : public ::testing::TestWithParam<StyleCase> {};

TEST_P(StyleTable, AttributeByteBecomesColours) {
    const StyleCase& c = GetParam();
    CellStyle s = platform::cellStyle(c.attribute, c.depth);
    EXPECT_EQ(s.foreground, c.foreground);
    EXPECT_EQ(s.background, c.background);
    EXPECT_EQ(s.pair, c.pair);
    EXPECT_EQ(s.bold, c.bold);
    EXPECT_EQ(s.blink, c.blink);
    EXPECT_EQ(s.reverse, c.reverse);
}

// The pairs are written as sums to show their parts. For 3Eh the background 3, cyan, becomes 6 and
// the foreground 14, yellow, becomes 3 + 8 = 11, so the pair is 6 * 16 + 11. With eight colours
// 8Ch loses its bright bit to bold: 12 becomes 4, which is ANSI 1.
const StyleCase kStyles[] = {
    // Title line: white on blue.
    {"title 16 colours", 0x1F, ColourDepth::Sixteen, 15, 4, 4 * 16 + 15, false, false, false},
    {"title 8 colours bold", 0x1F, ColourDepth::Eight, 7, 4, 4 * 8 + 7, true, false, false},
    // Desktop: light grey background, black text.
    {"desktop 16 colours", 0x70, ColourDepth::Sixteen, 0, 7, 7 * 16, false, false, false},
    // Yellow on cyan, red on brown.
    {"yellow on cyan", 0x3E, ColourDepth::Sixteen, 11, 6, 6 * 16 + 11, false, false, false},
    {"red on brown 8 colours", 0x64, ColourDepth::Eight, 1, 3, 3 * 8 + 1, false, false, false},
    // Bit 7 blinks; the background keeps bits 4 to 6 only.
    {"blink 16 colours", 0xF0, ColourDepth::Sixteen, 0, 7, 7 * 16, false, true, false},
    {"blink 8 colours bright red", 0x8C, ColourDepth::Eight, 1, 0, 1, true, true, false},
    // Black on black stays black on black (pair 0).
    {"black on black", 0x00, ColourDepth::Sixteen, 0, 0, 0, false, false, false},
    // Without colours: a light background is inverse.
    {"mono light background inverse", 0x70, ColourDepth::Mono, 7, 0, 0, false, false, true},
    {"mono bright text bold", 0x0F, ColourDepth::Mono, 7, 0, 0, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Styles, StyleTable, ::testing::ValuesIn(kStyles), NameField());

// Guards the agreement between cellStyle() and colourPairCount(), which compute from separate
// formulas. Mono is left out because its pair keeps the default 0.
TEST(TermColours, PairsStayInsideTheirTable) {
    for (ColourDepth d : {ColourDepth::Eight, ColourDepth::Sixteen}) {
        for (int a = 0; a < 256; ++a) {
            int pair = platform::cellStyle(static_cast<uint8_t>(a), d).pair;
            EXPECT_GE(pair, 0);
            EXPECT_LT(pair, platform::colourPairCount(d)) << "attribute " << a;
        }
    }
}

// ---- changed cells ----

struct Screen {
    std::vector<uint8_t> cells;
    int columns, rows;
    // The size is computed from the arguments and not from columns and rows: cells is declared
    // first and so initialised first, when those two have no value yet. The screen starts as
    // blanks in light grey on black.
    Screen(int c, int r) : cells(static_cast<std::size_t>(c) * r * 2, 0), columns(c), rows(r) {
        for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ', cells[i + 1] = 0x07;
    }
    void put(int x, int y, uint8_t ch, uint8_t attr = 0x07) {
        cells[(static_cast<std::size_t>(y) * columns + x) * 2] = ch;
        cells[(static_cast<std::size_t>(y) * columns + x) * 2 + 1] = attr;
    }
    // The view points into cells, so the Screen must outlive it.
    ScreenView view() const { return {cells.data(), columns, rows, 0, 0, ScreenView::Cursor::Normal}; }
};

// CellRun has no comparison of its own; tuples bring one, and googletest can print them when a
// test fails.
std::vector<std::tuple<int, int, int>> runs(const std::vector<CellRun>& r) {
    std::vector<std::tuple<int, int, int>> out;
    for (const CellRun& c : r) out.emplace_back(c.row, c.column, c.length);
    return out;
}

TEST(TermScreenShadow, FirstPictureIsDrawnWhole) {
    TermScreenShadow shadow;
    Screen s(80, 25);
    auto r = shadow.update(s.view());
    // Stops the test on a wrong count, since the loop below would index past the end.
    ASSERT_EQ(r.size(), 25u);
    for (int y = 0; y < 25; ++y) EXPECT_EQ(runs(r)[static_cast<std::size_t>(y)], std::make_tuple(y, 0, 80));
}

// Columns 3 and 4 are neighbours and come as one run of length 2, while column 10 in the same row
// starts its own. The empty results show that update() has stored the picture it compared.
TEST(TermScreenShadow, OnlyChangedCellsAreDrawn) {
    TermScreenShadow shadow;
    Screen s(80, 25);
    shadow.update(s.view());
    EXPECT_TRUE(shadow.update(s.view()).empty());

    s.put(3, 2, 'A');
    s.put(4, 2, 'B');
    s.put(10, 2, ' ', 0x70);  // an attribute change alone counts
    s.put(79, 24, 'Z');       // the last cell
    auto r = runs(shadow.update(s.view()));
    std::vector<std::tuple<int, int, int>> expected = {{2, 3, 2}, {2, 10, 1}, {24, 79, 1}};
    EXPECT_EQ(r, expected);
    EXPECT_TRUE(shadow.update(s.view()).empty());
}

// Either cause alone must be enough: the larger screen comes without a second invalidate() and
// still gives one full run for each of its 50 rows.
TEST(TermScreenShadow, InvalidateOrANewSizeRedrawsAll) {
    TermScreenShadow shadow;
    Screen s(80, 25);
    shadow.update(s.view());
    shadow.invalidate();
    EXPECT_EQ(shadow.update(s.view()).size(), 25u);
    Screen bigger(80, 50);
    EXPECT_EQ(shadow.update(bigger.view()).size(), 50u);
}

// ---- too small ----

TEST(TermSize, FitsOnlyWhenBothDimensionsSuffice) {
    EXPECT_TRUE(platform::terminalFits(80, 25, 80, 25));
    EXPECT_TRUE(platform::terminalFits(132, 50, 80, 25));
    EXPECT_FALSE(platform::terminalFits(79, 25, 80, 25));
    EXPECT_FALSE(platform::terminalFits(80, 24, 80, 25));
    EXPECT_FALSE(platform::terminalFits(0, 0, 80, 25));
}

// 7 is exactly the length of "80 x 25", the narrowest width at which the size stays in one piece.
// Longer words are cut there, and the message takes 16 lines, so the 20 rows given do not shorten
// it.
TEST(TermSize, MessageNamesTheNeededSizeAndFitsTheTerminal) {
    for (int width : {79, 60, 40, 20, 7}) {
        auto lines = platform::tooSmallMessage(width, 20, 80, 25);
        ASSERT_FALSE(lines.empty());
        std::string all;
        for (const std::string& l : lines) {
            EXPECT_LE(l.size(), static_cast<std::size_t>(width)) << l;
            all += l + "\n";
        }
        EXPECT_NE(all.find("80 x 25"), std::string::npos) << all;
        EXPECT_NE(all.find("klein"), std::string::npos) << all;
    }
    // The first line is 78 characters long. Adding a blank and "(jetzt" would make 85, more than
    // 79, so the wrap comes before that word.
    auto wide = platform::tooSmallMessage(79, 24, 80, 25);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0], "Das Terminalfenster ist zu klein: Zettelfix braucht mindestens 80 x 25 Zeichen");
    EXPECT_EQ(wide[1], "(jetzt 79 x 24).");
}

// Lines that do not fit are dropped from the end, and with no rows at all nothing is left to show.
TEST(TermSize, MessageIsCutToTheRows) {
    auto lines = platform::tooSmallMessage(10, 2, 80, 25);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(platform::tooSmallMessage(10, 0, 80, 25).empty());
}

}  // namespace
