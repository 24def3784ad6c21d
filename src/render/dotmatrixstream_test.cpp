// Epson ESC/P and ESC/P 2 streams as other drivers write them, made by
// hand a command at a time: tab stops, every bit image mode, raster
// graphics, line spacing and vertical positions, page lengths, interleaved
// passes, and damaged streams.
#include <gtest/gtest.h>

#include "render/streamfamily.h"

using namespace std::string_literals;
using render::StreamFamily;

namespace {

constexpr int64_t kInch = render::kUnitsPerInch;
// These repeat kLeftEdge, kTopEdge and kAscent of dotmatrixreader.h: 7200 units to the left and
// top edge, 4200 from the top of a line to its baseline. They must change together.
constexpr int64_t kLeft = kInch / 6, kTop = kInch / 6;
constexpr int64_t kAscent = 7 * kInch / 72;

// Low byte first, the order in which the reader's word() takes two bytes: 360 becomes 68h 01h. A
// negative step is passed as 0x10000 - n, its two's complement in sixteen bits.
std::string Word(int n) { return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8 & 0xFF)}; }
render::Document Read(const std::string& s) { return render::ReadPrinterStream(s, StreamFamily::Escp); }

// The text runs of a page as (text, x, baseline).
struct TextAt {
    std::string text;
    int64_t x, baseline;
    bool operator==(const TextAt&) const = default;
};
std::vector<TextAt> Runs(const render::Page& page) {
    std::vector<TextAt> runs;
    for (const auto& r : page.text) runs.push_back({r.text, r.x, r.baseline});
    return runs;
}
// googletest finds this by argument-dependent lookup and prints the positions of a failed
// comparison readably.
void PrintTo(const TextAt& r, std::ostream* os) {
    *os << "{" << r.text << " x " << r.x << " base " << r.baseline << "}";
}

// Characters printed without a gap join into one run. With stops at 5 and 10 the third HT finds
// none to the right, so C follows B directly and both come back as BC at column 10. A left margin
// of two columns and a stop at 3 put A at column 5. Once the vertical stops 2 and 5 are used up,
// the next VT acts as a form feed and C opens a second page.
TEST(EscpStream, HorizontalAndVerticalTabStops) {
    const int64_t pica = kInch / 10, elite = kInch / 12, line = kInch / 6;
    struct Case {
        const char* name;
        std::string stream;
        std::vector<std::vector<TextAt>> pages;
    } cases[] = {
        {"eight columns apart without ESC D",
         "A\tB\tC",
         {{{"A", kLeft, kTop + kAscent},
           {"B", kLeft + 8 * pica, kTop + kAscent},
           {"C", kLeft + 16 * pica, kTop + kAscent}}}},
        {"ESC D stops; no stop right of the head: HT does nothing",
         "\x1B"
         "D\x05\x0A\x00\tA\tB\tC"s,
         {{{"A", kLeft + 5 * pica, kTop + kAscent}, {"BC", kLeft + 10 * pica, kTop + kAscent}}}},
        {"stops stay where the pitch at ESC D put them",
         "\x1BM\x1B"
         "D\x06\x00\x1BP\tA"s,
         {{{"A", kLeft + 6 * elite, kTop + kAscent}}}},
        {"a column not right of the one before ends the list",
         "\x1B"
         "D\x04\x02\x09\x00\tA\tB"s,
         {{{"AB", kLeft + 4 * pica, kTop + kAscent}}}},
        {"stops count from the left margin",
         "\x1Bl\x02\x1B"
         "D\x03\x00\tA"s,
         {{{"A", kLeft + 5 * pica, kTop + kAscent}}}},
        {"ESC @ brings back the stops every eight columns",
         "\x1B"
         "D\x03\x00\x1B@\tA"s,
         {{{"A", kLeft + 8 * pica, kTop + kAscent}}}},
        {"VT goes to the ESC B stops, past the last to the next page",
         "\x1B"
         "B\x02\x05\x00\x0B"s
         "A\x0B"
         "B\x0B"
         "C"s,
         {{{"A", kLeft, kTop + 2 * line + kAscent}, {"B", kLeft, kTop + 5 * line + kAscent}},
          {{"C", kLeft, kTop + kAscent}}}},
        {"VT without stops is a line feed",
         "A\x0B"
         "B",
         {{{"A", kLeft, kTop + kAscent}, {"B", kLeft, kTop + line + kAscent}}}},
    };
    for (const Case& c : cases) {
        render::Document doc = Read(c.stream);
        ASSERT_EQ(doc.pages().size(), c.pages.size()) << c.name;
        for (std::size_t p = 0; p < c.pages.size(); ++p) EXPECT_EQ(Runs(doc.pages()[p]), c.pages[p]) << c.name;
        EXPECT_EQ(doc.report(), "") << c.name;
    }
}

// Checks with one band per mode that the bytes taken, the resolution and the head's advance agree.
// ESC K, L, Y and Z must reach the geometry of ESC * 0 to 3 through klyz_, and K that of mode 3
// after ESC ? has reassigned it.
TEST(EscpStream, EachBitImageModeReadsItsBytesAtItsResolution) {
    struct Case {
        std::string command;  // up to the column count
        int bytesPerColumn, dpiX, dpiY, dots;
        bool pins24;  // the stream is for a 24-pin printer
    } cases[] = {
        {"\x1B*\x00"s, 1, 60, 72, 8, false},
        {"\x1B*\x01"s, 1, 120, 72, 8, false},
        {"\x1B*\x02"s, 1, 120, 72, 8, false},
        {"\x1B*\x03"s, 1, 240, 72, 8, false},
        {"\x1B*\x04"s, 1, 80, 72, 8, false},
        {"\x1B*\x05"s, 1, 72, 72, 8, false},
        {"\x1B*\x06"s, 1, 90, 72, 8, false},
        {"\x1B*\x07"s, 1, 144, 72, 8, false},
        {"\x1BK"s, 1, 60, 72, 8, false},
        {"\x1BL"s, 1, 120, 72, 8, false},
        {"\x1BY"s, 1, 120, 72, 8, false},
        {"\x1BZ"s, 1, 240, 72, 8, false},
        {"\x1B?K\x03\x1BK"s, 1, 240, 72, 8, false},
        {"\x1B^\x00"s, 2, 60, 72, 9, false},
        {"\x1B^\x01"s, 2, 120, 72, 9, false},
        {"\x1B*\x20"s, 3, 60, 180, 24, true},
        {"\x1B*\x21"s, 3, 120, 180, 24, true},
        {"\x1B*\x26"s, 3, 90, 180, 24, true},
        {"\x1B*\x27"s, 3, 180, 180, 24, true},
        {"\x1B*\x28"s, 3, 360, 180, 24, true},
        {"\x1B*\x47"s, 6, 180, 360, 48, true},
        {"\x1B*\x48"s, 6, 360, 360, 48, true},
        {"\x1B*\x49"s, 6, 360, 360, 48, true},
        // 8-dot modes on a 24-pin printer: dots 1/60 inch apart.
        {"\x1B*\x27\x00\x00\x1B*\x01"s, 1, 120, 60, 8, true},
    };
    // Not a multiple of eight, so a row takes two bytes and the last two columns test the step
    // into the second.
    constexpr int kColumns = 10;
    for (const Case& c : cases) {
        // Every column's bottom dot only, so that a column of the wrong size
        // shows as dots in other rows, and text after the data.
        std::string column(static_cast<std::size_t>(c.bytesPerColumn), '\0');
        // The bottom dot is the lowest bit of the column's last byte, except with nine dots: dot 8
        // (r / 8 = 1, r % 8 = 0) sits in bit 7 of the second byte.
        column.back() = c.dots % 8 ? '\x80' : '\x01';
        std::string data;
        for (int i = 0; i < kColumns; ++i) data += column;
        render::Document doc = Read(c.command + Word(kColumns) + data + "X");
        SCOPED_TRACE(c.command);
        ASSERT_EQ(doc.pages().size(), 1u);
        const render::Page& page = doc.pages()[0];
        // One image also for the case that opens with ESC * 39 and a count of zero: that command
        // switches the first reading to 24 pins, but bitImage returns before it draws anything.
        ASSERT_EQ(page.images.size(), 1u);
        const render::BitImage& image = page.images[0];
        EXPECT_EQ(image.dpiX, c.dpiX);
        EXPECT_EQ(image.dpiY, c.dpiY);
        EXPECT_EQ(image.width, kColumns);
        // A lone band has nothing to interleave with, so its height is just the dots of a column.
        ASSERT_EQ(image.height, c.dots);
        for (int r = 0; r < c.dots; ++r)
            for (int col = 0; col < kColumns; ++col) EXPECT_EQ(image.dot(col, r), r == c.dots - 1) << r << " " << col;
        // The head moved past the columns, the next byte is text.
        EXPECT_EQ(Runs(page), (std::vector<TextAt>{{"X", kLeft + kColumns * kInch / c.dpiX, kTop + kAscent}}));
        EXPECT_EQ(doc.report(), "");
    }
}

// After ESC . come the compression, v, h, the rows and the dot count. v and h are in 1/3600 inch,
// so 0Ah means 360 dpi and 14h means 180. In the compressed cases FFh repeats the next byte twice
// and FDh four times, while 01h and 02h announce two and three literal bytes.
TEST(EscpStream, RasterGraphicsAsTheyAreAndRunLengthCompressed) {
    struct Case {
        const char* name;
        std::string stream;
        int width, dpiX, dpiY;
        std::vector<std::vector<uint8_t>> rows;
    } cases[] = {
        {"as they are",
         "\x1B.\x00\x0A\x0A\x02"s + Word(12) + "\xAB\xC0\x12\x3F"s,
         12,
         360,
         360,
         {{0xAB, 0xC0}, {0x12, 0x30}}},
        {"repeats and literals",
         "\x1B.\x01\x14\x0A\x02" + Word(16) + "\xFF\xAA\x01\x12\x34"s,
         16,
         360,
         180,
         {{0xAA, 0xAA}, {0x12, 0x34}}},
        {"a run across the end of a row",
         "\x1B.\x01\x0A\x14\x02" + Word(16) + "\xFD\x55"s,
         16,
         180,
         360,
         {{0x55, 0x55}, {0x55, 0x55}}},
        {"a run past the last row is cut",
         "\x1B.\x01\x0A\x0A\x01" + Word(8) + "\x02\x81\x82\x83"s,
         8,
         360,
         360,
         {{0x81}}},
    };
    for (const Case& c : cases) {
        render::Document doc = Read(c.stream + "X");
        SCOPED_TRACE(c.name);
        ASSERT_EQ(doc.pages().size(), 1u);
        const render::Page& page = doc.pages()[0];
        ASSERT_EQ(page.images.size(), 1u);
        const render::BitImage& image = page.images[0];
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.dpiX, c.dpiX);
        EXPECT_EQ(image.dpiY, c.dpiY);
        ASSERT_EQ(image.height, static_cast<int>(c.rows.size()));
        // Whole bytes are compared, padding included: twelve columns use only the upper half of
        // the second byte, so the stream's 3Fh must come back as 30h.
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(std::vector<uint8_t>(image.bits.begin() + r * image.stride(),
                                           image.bits.begin() + (r + 1) * image.stride()),
                      c.rows[r])
                << "row " << r;
        // X directly after the image shows that the cut run was still read to its end: had 82h or
        // 83h been left in the stream, they would print as characters before X.
        EXPECT_EQ(Runs(page), (std::vector<TextAt>{{"X", kLeft + c.width * kInch / c.dpiX, kTop + kAscent}}));
        EXPECT_EQ(doc.report(), "");
    }
}

// A stream that never sets ESC ( U (CUPS's rastertoepson) moves the paper
// by rows of its raster graphics, from its first ESC ( v on.
TEST(EscpStream, VerticalMovesCountInRasterRowsUntilAUnitIsSet) {
    const std::string row180 = "\x1B.\x00\x14\x14\x01"s + Word(8) + "\xFF";
    const std::string row360 = "\x1B.\x00\x0A\x0A\x01"s + Word(8) + "\xFF";
    // ESC ( v with two bytes of data: a step of 10 down, in whatever unit is in force.
    const std::string down10 = "\x1B(v\x02\x00\x0A\x00"s;
    struct Case {
        const char* name;
        std::string stream;
        int64_t secondY;  // the second row's distance below the top of form
    } cases[] = {
        {"rows of 1/180 inch", down10 + row180 + "\r" + down10 + row180, 20 * kInch / 180},
        {"rows of 1/360 inch", down10 + row360 + "\r" + down10 + row360, 20 * kInch / 360},
        {"ESC ( U first", "\x1B(U\x01\x00\x0A"s + down10 + row180 + "\r" + down10 + row180, 20 * kInch / 360},
    };
    for (const Case& c : cases) {
        render::Document doc = Read(c.stream);
        ASSERT_EQ(doc.pages().size(), 1u) << c.name;
        const auto& images = doc.pages()[0].images;
        ASSERT_EQ(images.size(), 2u) << c.name;
        // Measured from the top of form, so the step before any ESC . counts too; the first
        // reading supplies its row distance. Two steps of 10 rows of 240 units give 4800. With ESC
        // ( U first, the unit stays 1/360 inch and the same steps give 2400.
        EXPECT_EQ(images[1].y - kTop, c.secondY) << c.name;
    }
}

TEST(EscpStream, LineSpacingAndVerticalPositionsInEveryUnit) {
    // A 24-dot mode with no columns: it draws nothing and leaves the head in place, but the first
    // reading sets pins24_ on it.
    const std::string pins24 = "\x1B*\x27\x00\x00"s;  // a 24-pin stream
    struct Case {
        const char* name;
        std::string stream;
        int64_t second;  // the second line's distance below the first
    } cases[] = {
        {"ESC 3 on a 9-pin printer: 1/216", "\x1B\x33\x24", 36 * kInch / 216},
        {"ESC 3 on a 24-pin printer: 1/180", pins24 + "\x1B\x33\x24", 36 * kInch / 180},
        {"ESC A on a 9-pin printer: 1/72",
         "\x1B"
         "A\x05",
         5 * kInch / 72},
        {"ESC A on a 24-pin printer: 1/60",
         pins24 + "\x1B"
                  "A\x05",
         5 * kInch / 60},
        {"ESC +: 1/360", "\x1B+\x24", 36 * kInch / 360},
        {"FS 3: 1/360", "\x1C\x33\x24", 36 * kInch / 360},
        {"ESC 0, ESC 1, ESC 2", "\x1B\x30\x1B\x31\x1B\x32", kInch / 6},
        {"ESC 0", "\x1B\x30", kInch / 8},
        {"ESC 1", "\x1B\x31", 7 * kInch / 72},
    };
    for (const Case& c : cases) {
        // 24h is 36, which makes 7200 units in 1/216 inch, 8640 in 1/180 and 4320 in 1/360, so a
        // wrong unit shows as a wrong distance.
        render::Document doc = Read(c.stream + "A\r\nB");
        ASSERT_EQ(doc.pages().size(), 1u) << c.name;
        const auto runs = Runs(doc.pages()[0]);
        ASSERT_EQ(runs.size(), 2u) << c.name;
        EXPECT_EQ(runs[1].baseline - runs[0].baseline, c.second) << c.name;
        EXPECT_EQ(doc.report(), "") << c.name;
    }

    // 6Ch is 108/216 inch and D8h a full inch. 0x10000 - 360 is read as -360, so 720 down and 360
    // up leave one inch. 0x10000 - 36 takes the head back 1/10 inch, the width of A, and B prints
    // over it.
    struct Move {
        const char* name;
        std::string stream;
        int64_t x, y;  // where B's cell begins
    } moves[] = {
        {"ESC J: 1/216 down, the column kept",
         "A\x1BJ\x6C"
         "B",
         kLeft + kInch / 10, kTop + kInch / 2},
        {"ESC j: 1/216 up",
         "\x1BJ\xD8\x1Bj\x6C"
         "AB",
         kLeft + kInch / 10, kTop + kInch / 2},
        {"ESC ( V: from the top margin in 1/360", "A\x1B(V\x02\x00"s + Word(360) + "B", kLeft + kInch / 10,
         kTop + kInch},
        {"ESC ( U sets the unit", "\x1B(U\x01\x00\x05\x1B(V\x02\x00"s + Word(720) + "AB", kLeft + kInch / 10,
         kTop + kInch},
        {"ESC ( v moves down and up", "\x1B(v\x02\x00"s + Word(720) + "\x1B(v\x02\x00"s + Word(0x10000 - 360) + "AB",
         kLeft + kInch / 10, kTop + kInch},
        {"ESC ( v above the top margin is ignored", "\x1B(v\x02\x00"s + Word(0x10000 - 1) + "AB", kLeft + kInch / 10,
         kTop},
        {"ESC ( c sets the top margin ESC ( V counts from",
         "\x1B(c\x04\x00"s + Word(360) + Word(3600) + "\x1B(V\x02\x00"s + Word(360) + "AB", kLeft + kInch / 10,
         kTop + 2 * kInch},
        {"ESC $: 1/60 from the left margin", "A\x1B$" + Word(60) + "B", kLeft + kInch, kTop},
        {"ESC \\ on a 9-pin printer: 1/120", "A\x1B\\" + Word(120) + "B", kLeft + kInch / 10 + kInch, kTop},
        {"ESC \\ on a 24-pin printer: 1/180", pins24 + "A\x1B\\" + Word(180) + "B", kLeft + kInch / 10 + kInch, kTop},
        {"ESC \\ in a 24-pin printer's draft print: 1/120", pins24 + "\x1Bx\x00"s + "A\x1B\\" + Word(120) + "B",
         kLeft + kInch / 10 + kInch, kTop},
        {"ESC \\ and ESC $ in the unit of ESC ( U",
         "\x1B(U\x01\x00\x0A\x1B$"s + Word(360) + "A\x1B\\" + Word(0x10000 - 36) + "B",
         kLeft + kInch + kInch / 10 - kInch / 10, kTop},
    };
    for (const Move& m : moves) {
        render::Document doc = Read(m.stream);
        ASSERT_EQ(doc.pages().size(), 1u) << m.name;
        const auto& text = doc.pages()[0].text;
        ASSERT_FALSE(text.empty()) << m.name;
        const render::TextRun& b = text.back();
        // A and B share a run when nothing lies between them and stand in two runs otherwise. This
        // finds the last character's cell either way: in a run AB it starts one advance right of
        // the run's x.
        EXPECT_EQ(b.x + static_cast<int64_t>(b.text.size() - 1) * b.advance, m.x) << m.name;
        EXPECT_EQ(b.baseline - kAscent, m.y) << m.name;
    }
}

// A feed that just reaches the page's end already ends it: with three lines of 7200 units the
// third LF arrives at 21600 and D goes to a new sheet. A form feed after that is absorbed by
// fedToNextSheet_ while the new sheet is blank, even a line further down; once B is printed there,
// it ends the sheet as usual. ESC N 1 leaves three of four lines, and a bottom margin of 240/360
// inch leaves four.
TEST(EscpStream, PageLengthEndsPagesAndAFullPageEndedByAFormFeedIsOne) {
    const std::string lines =
        "\x1B"
        "C\x03";  // 3 lines of 1/6 inch
    struct Case {
        const char* name;
        std::string stream;
        std::vector<std::string> pages;  // the text of each page
    } cases[] = {
        {"ESC C n lines",
         lines + "A\nB\nC\nD",
         {"AB"
          "C",
          "D"}},
        {"ESC C 0 n inches",
         "\x1B"
         "C\x00\x01"s +
             "A" + std::string(6, '\n') + "B",
         {"A", "B"}},
        {"the default of 12 inches", "A" + std::string(60, '\n') + "B" + std::string(12, '\n') + "C", {"AB", "C"}},
        {"fed to its length, then a form feed: one page", lines + "A\n\n\n\f", {"A"}},
        {"fed a line past its length, then a form feed: one page", lines + "A\n\n\n\n\f", {"A"}},
        {"a form feed after printing on the next sheet ends it", lines + "A\n\n\nB\f", {"A", "B"}},
        {"a form feed on a sheet not fed to its end", lines + "A\n\fB", {"A", "B"}},
        {"ESC N skips the last lines",
         "\x1B"
         "C\x04\x1BN\x01"
         "A\n\nB\nC"s,
         {"AB", "C"}},
        {"ESC O cancels the skip",
         "\x1B"
         "C\x04\x1BN\x01\x1BO"
         "A\n\nB\nC"s,
         {"ABC"}},
        {"ESC ( C in 1/360", "\x1B(C\x02\x00"s + Word(360) + "A\n\n\n\n\n\nB", {"A", "B"}},
        {"ESC ( c's bottom margin ends the page", "\x1B(c\x04\x00"s + Word(0) + Word(240) + "A\n\n\n\nB", {"A", "B"}},
    };
    for (const Case& c : cases) {
        render::Document doc = Read(c.stream);
        std::vector<std::string> pages;
        // Only the text is collected, wherever it stands; a blank page in the document would show
        // as an extra empty string.
        for (const render::Page& p : doc.pages()) {
            std::string text;
            for (const auto& run : p.text) text += run.text;
            pages.push_back(text);
        }
        EXPECT_EQ(pages, c.pages) << c.name;
    }
    // What is fed past the end goes on down the next sheet.
    render::Document doc = Read(lines +
                                "A\n\n\x1BJ\x48"
                                "B");
    ASSERT_EQ(doc.pages().size(), 2u);
    // Two line feeds and 72/216 inch come to 14400 + 14400 = 28800 units. The page is 21600 long,
    // so 7200 are left over, one line below the top of the second sheet.
    EXPECT_EQ(doc.pages()[1].text[0].baseline, kTop + kInch / 6 + kAscent);
}

// Passes of dots between each other's rows are drawn a step of the
// interleave tall; bands that only follow each other keep their pins' pitch.
TEST(EscpStream, InterleavedPassesKeepApart) {
    const std::string band9 = "\x1BK" + Word(2) + "\xFF\xFF"s;
    const std::string band24 = "\x1B*\x28" + Word(2) + std::string(6, '\xFF');
    struct Case {
        const char* name;
        std::string stream;
        // rowsPerDot is the pins' pitch divided by the interleave step: 600 units by 200 gives 3
        // rows at 216 dpi, 240 by 120 gives 2 at 360.
        int dpiY, rowsPerDot;
        int64_t secondY;  // the second image's top below the first's
    } cases[] = {
        {"three 9-pin passes 1/216 apart", band9 + "\r\x1BJ\x01" + band9 + "\r\x1BJ\x01" + band9, 216, 3, kInch / 216},
        {"two 24-pin passes 1/360 apart", "\x1C\x33\x01" + band24 + "\n" + band24, 360, 2, kInch / 360},
        {"the same with ESC +", "\x1B+\x01" + band24 + "\n" + band24, 360, 2, kInch / 360},
        {"9-pin bands one under the other", "\x1B\x33\x18" + band9 + "\r\n\x1BJ\x19" + band9, 72, 1, 49 * kInch / 216},
        // ESC 3 before the first 24-pin command counts in 1/180 inch too.
        {"24-pin bands whole rows apart", "\x1B\x33\x08"s + band24 + "\r\n\x1B$\x01\x00"s + band24, 180, 1,
         8 * kInch / 180},
        {"two passes at the same place", band9 + "\r" + band9, 72, 1, 0},
        {"passes 1/1200 apart are too close to be an interleave",
         "\x1B(U\x01\x00\x01"s + band24 + "\r\x1B(v\x02\x00\x03\x00"s + band24, 180, 1, 36},
    };
    // Bands 8/180 inch apart overlap, but by whole pin pitches, so their dots share rows and 180
    // dpi is enough. The 9-pin bands start 49/216 inch apart and are 24/216 tall, so they don't
    // overlap at all.
    for (const Case& c : cases) {
        render::Document doc = Read(c.stream);
        SCOPED_TRACE(c.name);
        ASSERT_EQ(doc.pages().size(), 1u);
        const auto& images = doc.pages()[0].images;
        ASSERT_GE(images.size(), 2u);
        const render::BitImage& first = images[0];
        // The first image already has the finer rows, though the pass that calls for them comes
        // later in the stream: the first reading has surveyed the bands before the drawing starts.
        EXPECT_EQ(first.dpiY, c.dpiY);
        EXPECT_EQ(images[1].y - first.y, c.secondY);
        // Among these streams ESC * occurs only in band24, which makes it the mark of 24-dot
        // bands; band9 uses ESC K.
        const int dots = c.stream.find("\x1B*") != std::string::npos ? 24 : 8;
        ASSERT_EQ(first.height, dots * c.rowsPerDot);
        for (int r = 0; r < first.height; ++r) EXPECT_EQ(first.dot(0, r), r % c.rowsPerDot == 0) << r;
    }
}

// ESC ( and ESC * begin commands in both families. The ESC/P 2 commands here go on with binary
// counts such as 02h 00h after the letter, the PCL ones with text such as 3B.
TEST(EscpStream, EscP2StreamsAreToldFromPcl) {
    EXPECT_EQ(render::FamilyOfStream("\x1B@\x1B(v\x02\x00\x4C\x00\r\x1B.\x00\x32\x1E\x01\xE0\x03"s),
              StreamFamily::Escp);
    EXPECT_EQ(render::FamilyOfStream("\x1B(G\x01\x00\x01"s), StreamFamily::Escp);
    EXPECT_EQ(render::FamilyOfStream("\x1B*\x48\x02\x00"s), StreamFamily::Escp);
    EXPECT_EQ(render::FamilyOfStream("\x1B.\x01\x0A\x0A\x01\x08\x00"s), StreamFamily::Escp);
    EXPECT_EQ(render::FamilyOfStream("\x1B(s3B"s), StreamFamily::Pcl);
    EXPECT_EQ(render::FamilyOfStream("\x1B(sp"s), StreamFamily::Pcl);
}

// Counts may promise far more than follows: 65535 columns of six bytes ask for 393210 bytes where
// 100 are left, which gives 16 whole columns and a message. The page length is set to zero
// directly by ESC C 0 0 and ESC ( C, and by ESC C 5 while ESC 3 0 has made lines zero units high;
// feedTo takes a remainder by the length, so a zero must never reach it.
TEST(EscpStream, DamagedStreamsGiveTheirPagesAndAMessage) {
    struct Case {
        const char* name;
        // An empty says means that no message is expected: a tab list cut short simply ends with
        // the stream.
        std::string stream, says;
    } cases[] = {
        {"cut after ESC (", "A\x1B(", "the stream ends inside a command"},
        {"cut inside ESC ( V's data", "A\x1B(V\x02\x00\x01"s, "the stream ends inside a command"},
        {"cut after FS", "A\x1C", "the stream ends inside a command"},
        {"cut inside ESC D",
         "A\x1B"
         "D\x05",
         ""},
        {"cut inside a run-length raster", "A\x1B.\x01\x0A\x0A\x08" + Word(16) + "\x81",
         "the stream ends inside raster graphics"},
        {"huge raster counts", "A\x1B.\x00\x0A\x0A\xFF\xFF\xFF"s + std::string(100, '\xFF'),
         "the stream ends inside raster graphics"},
        {"huge 48-dot count", "A\x1B*\x48\xFF\xFF" + std::string(100, '\xFF'), "the stream ends inside a bit image"},
        {"a raster resolution no printer has", "A\x1B.\x00\x07\x0A\x01"s + Word(8) + "\xFF",
         "raster graphics at a resolution no printer has are left out"},
        {"zero page lengths",
         "A\x1B"
         "C\x00\x00\x1B(C\x02\x00\x00\x00\x1B\x33\x00\x1B"s
         "C\x05\nB"s,
         ""},
        {"a huge relative move",
         "A\x1B(v\x04\x00\xFF\xFF\xFF\x7F"s
         "B"s,
         ""},
        {"a margin below the page's end", "A\x1B(c\x04\x00"s + Word(30000) + Word(30001) + "\nB", ""},
    };
    for (const Case& c : cases) {
        render::Document doc = Read(c.stream);
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(doc.pages().empty());
        ASSERT_FALSE(doc.pages()[0].text.empty());
        // Only the first character is compared, since bytes behind a broken command may be read as
        // text and join A's run.
        EXPECT_EQ(doc.pages()[0].text[0].text.substr(0, 1), "A");
        EXPECT_EQ(doc.problems().empty() ? "" : doc.problems()[0], c.says);
        // feedTo ends one sheet per feed and keeps just the remainder of the distance, so a huge
        // step must not turn into a long row of pages.
        EXPECT_LE(doc.pages().size(), 3u);
    }
    // A compression with no known length is counted as unknown.
    EXPECT_EQ(Read("\x1B.\x02\x0A\x0A\x01\x08\x00"s).report(), "1 unknown command skipped: ESC . 02h\n");
    // The 05h after FS ! is then read as a control code without effect, so it adds no second
    // unknown command.
    EXPECT_EQ(Read("\x1C\x21\x05"s).report(), "1 unknown command skipped: FS !\n");
}

}  // namespace
