// The pages shown in the terminal: the size they are drawn at fits the
// window and no more, kitty graphics go before sixel, pages follow one
// another with their numbers, and a long stream shows its first pages and
// says which are left to the PDF.
#include "app/zettutilpreview.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

// Sixel is on and kitty off unless a test says otherwise, so most cases name only the window's
// size. Zeros stand for measures the terminal did not give.
platform::TerminalGraphics Terminal(int widthPx, int heightPx, int columns, int rows, bool sixel = true,
                                    bool kitty = false) {
    platform::TerminalGraphics t;
    t.answers.widthPx = widthPx;
    t.answers.heightPx = heightPx;
    t.answers.sixel = sixel;
    t.answers.kitty = kitty;
    t.columns = columns;
    t.rows = rows;
    return t;
}

// The page's pixels at dpi, exactly.
double Across(render::PageSize page, int dpi) { return page.width * static_cast<double>(dpi) / render::kUnitsPerInch; }
double Down(render::PageSize page, int dpi) { return page.height * static_cast<double>(dpi) / render::kUnitsPerInch; }

TEST(ZettutilPreview, ThePageFitsTheWindowWithThreeRowsBelowIt) {
    struct Case {
        const char* name;
        platform::TerminalGraphics terminal;
        double width, height;  // the room the page has
    };
    // Letter is wider and shorter than A4, so the two sheets can be limited by different sides of
    // the same window.
    const render::PageSize letter = {8 * render::kUnitsPerInch + render::kUnitsPerInch / 2, 11 * render::kUnitsPerInch};
    // The expected height leaves out three rows at the cell height in force: 1000 / 50 gives rows
    // of 20 pixels, 450 / 25 rows of 18. Without a number of rows, 20 is assumed.
    const Case cases[] = {
        {"a wide window: the height decides", Terminal(1400, 1000, 140, 50), 1400, 1000 - 3 * 20},
        {"a tall window: the width decides", Terminal(600, 2000, 60, 100), 600, 2000 - 3 * 20},
        {"cells of 9 x 18", Terminal(720, 450, 80, 25), 720, 450 - 3 * 18},
        {"no pixels given: cells of 10 x 20", Terminal(0, 0, 80, 24), 800, 480 - 3 * 20},
        {"no size at all: 800 x 480", Terminal(0, 0, 0, 0), 800, 480 - 3 * 20},
        {"pixels without cells", Terminal(1000, 1000, 0, 0), 1000, 1000 - 3 * 20},
    };
    for (const Case& c : cases) {
        for (render::PageSize page : {render::kA4, letter}) {
            SCOPED_TRACE(std::string(c.name) + (page.width == letter.width ? ", Letter" : ", A4"));
            const int dpi = FittingDpi(page, c.terminal);
            EXPECT_LE(Across(page, dpi), c.width);
            EXPECT_LE(Down(page, dpi), c.height);
            // One dot per inch more must overflow in at least one direction, else the result was
            // too small. For Letter in the first window 85 gives 935 pixels of height and 86 gives
            // 946, more than the 940 there are.
            EXPECT_TRUE(Across(page, dpi + 1) > c.width || Down(page, dpi + 1) > c.height) << dpi;
        }
    }
    // Three rows of 20 pixels use up the whole height of 60, so the calculation gives 0 and the
    // lower limit of 10 takes over.
    EXPECT_EQ(FittingDpi(render::kA4, Terminal(50, 60, 5, 3)), 10) << "a tiny window still gets a picture";
    EXPECT_EQ(FittingDpi(render::kA4, Terminal(40000, 60000, 400, 300)), 600);
    EXPECT_EQ(FittingDpi({0, 0}, Terminal(1400, 1000, 140, 50)), 600) << "a sheet without size divides nothing";
}

struct Shown {
    std::string problem, out;
    int sixels = 0, kittys = 0;
};

// Runs the same two steps as the command, CheckStream and then the pictures, but names the family,
// so neither detection nor a ZETT.CFG has a say in the result.
Shown ShowInTerminal(const std::string& stream, const platform::TerminalGraphics& terminal) {
    std::istringstream in(stream);
    std::ostringstream out, err;
    CheckedStream checked;
    Shown s;
    s.problem = CheckStream(in, render::StreamFamily::Pcl, "", checked, err);
    if (s.problem.empty()) s.problem = WritePagePictures(in, checked, terminal, out);
    s.out = out.str();
    // Each pattern matches only the opening of a picture, so a kitty picture sent in several
    // pieces counts once. The two groups of the sixel pattern are width and height in pixels.
    static const std::regex sixel("\x1BP[0-9;]*q\"1;1;([0-9]+);([0-9]+)"), kitty("\x1B_Ga=T,");
    s.sixels = static_cast<int>(std::distance(std::sregex_iterator(s.out.begin(), s.out.end(), sixel), {}));
    s.kittys = static_cast<int>(std::distance(std::sregex_iterator(s.out.begin(), s.out.end(), kitty), {}));
    return s;
}

// The lines of text between and after the pictures.
std::string TextLines(const std::string& out) {
    // A picture runs from its opening to the next ESC and backslash; the pattern relies on no ESC
    // within the picture's data.
    static const std::regex picture("\x1BP[^\x1B]*\x1B\\\\|\x1B_G[^\x1B]*\x1B\\\\");
    return std::regex_replace(out, picture, "");
}

TEST(ZettutilPreview, PagesFollowOneAnotherWithTheirNumbers) {
    // Each form feed ends a page, and nothing follows the last one, so two pages are expected and
    // no empty third.
    Shown s = ShowInTerminal("Erste Seite\r\n\fZweite Seite\r\n\f", Terminal(1400, 1000, 140, 50));
    ASSERT_EQ(s.problem, "");
    EXPECT_EQ(s.sixels, 2);
    EXPECT_EQ(s.kittys, 0);
    EXPECT_EQ(TextLines(s.out), "\npage 1 of 2\n\npage 2 of 2\n");
    std::smatch size;
    ASSERT_TRUE(std::regex_search(s.out, size, std::regex("\"1;1;([0-9]+);([0-9]+)")));
    EXPECT_LE(std::stoi(size[2]), 940);
    // Both A4 and Letter are less than 12 inches high, so one dot per inch adds fewer than 12
    // pixels. A height of 928 or less would mean that a higher resolution had fitted into the 940.
    EXPECT_GT(std::stoi(size[2]), 940 - 12) << "one dot per inch less than fits";

    s = ShowInTerminal("Nur eine Seite\r\n\f", Terminal(1400, 1000, 140, 50));
    ASSERT_EQ(s.problem, "");
    EXPECT_EQ(s.sixels, 1);
    EXPECT_EQ(TextLines(s.out), "\n") << "one page needs no number";
}

TEST(ZettutilPreview, KittyGraphicsGoBeforeSixel) {
    Shown s = ShowInTerminal("Brief\r\n\f", Terminal(1200, 900, 120, 45, true, true));
    ASSERT_EQ(s.problem, "");
    EXPECT_EQ(s.kittys, 1);
    EXPECT_EQ(s.sixels, 0);
}

TEST(ZettutilPreview, ALongStreamShowsItsFirstPagesAndSaysWhichAreLeft) {
    std::string pages;
    for (int i = 1; i <= kMostPagesShown + 2; ++i) pages += "Seite " + std::to_string(i) + "\r\n\f";
    // The small window keeps the pictures small: 300 pixels less three rows of 20 leave 240, about
    // 20 dots per inch.
    Shown s = ShowInTerminal(pages, Terminal(300, 300, 30, 15));
    ASSERT_EQ(s.problem, "");
    EXPECT_EQ(s.sixels, kMostPagesShown);
    const std::string text = TextLines(s.out);
    // The numbers 10, 11 and 12 in these texts follow from kMostPagesShown being 10 and must
    // change with it.
    EXPECT_NE(text.find("page 1 of 12\n"), std::string::npos) << text;
    EXPECT_NE(text.find("page 10 of 12\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("page 11 of 12"), std::string::npos) << text;
    // Taking everything from the last "page 10" to the end also proves that nothing comes after
    // the closing line.
    EXPECT_EQ(text.substr(text.rfind("page 10")), "page 10 of 12\npages 11 to 12 are not shown, only in the PDF\n");
}

}  // namespace
