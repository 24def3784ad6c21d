// PCL 5 streams as other drivers write them: positions in every unit and
// relative, registration, the page's format and when it ends, raster rows
// placed and cut, PJL in front of a job, and damaged streams.
#include <gtest/gtest.h>

#include <string>

#include "render/streamfamily.h"

using namespace std::string_literals;

namespace {

constexpr int64_t kInch = render::kUnitsPerInch;
constexpr int64_t kLeft = kInch / 4;                 // the logical page's left edge on the sheet
constexpr int64_t kTop = kInch / 2;                  // the default top margin
// An eighth of an inch is 37.5 dots at 300 dpi; the expected baseline takes the whole 37. Cases
// that leave the vertical position alone are measured against it.
constexpr int64_t kFirstBaseline = kTop + 37 * kInch / 300;  // 3/4 of a 1/6 inch line, on a dot
// The universal exit sequence that bounds a job. The tests below put it in front of PJL lines and
// between or after jobs, where it has to end a printed page as a reset does.
const std::string kUel = "\x1B%-12345X";

// Names the stream family outright, so that no case depends on how a family would be recognised,
// and goes in through the general entry point rather than ReadPclStream.
render::Document Read(const std::string& s) { return render::ReadPrinterStream(s, render::StreamFamily::Pcl); }

// One black dot row of 8 dots at 300 dpi, started at the cursor.
const std::string kDotAtCursor = "\x1B*t300R\x1B*r1A\x1B*b1W\xFF\x1B*rB";

// A move prints nothing by itself, so the loop appends kDotAtCursor to each case: the one image it
// gives shows where the cursor ended.
TEST(PclStream, PositionsInEveryUnitAbsoluteAndRelative) {
    struct Case {
        const char* name;
        // A lower case letter after a number keeps the escape sequence open, so ESC *p300x150Y is
        // a horizontal and a vertical move in one. In a cursor move a sign means relative: 300 and
        // then -150 gives 150 units, half an inch at 300 units an inch.
        std::string moves;
        // Counted from the sheet's corner, so kLeft and kTop are part of them. 720 decipoints make
        // an inch: 720 across and 1440 down give kLeft + kInch and kTop + 2 * kInch. A
        // registration of -180 is a quarter inch to the left, which just cancels kLeft and gives
        // 0; if -90 and -180 were added up, the page would lie another eighth of an inch further
        // left.
        int64_t x, y;  // of the dot row on the sheet
    } cases[] = {
        {"PCL units of 1/300 inch", "\x1B*p300x150Y", kLeft + kInch, kTop + kInch / 2},
        {"units of measure 600", "\x1B&u600D\x1B*p300x150Y", kLeft + kInch / 2, kTop + kInch / 4},
        {"units of measure 7200", "\x1B&u7200D\x1B*p7200X\x1B*p3600Y", kLeft + kInch, kTop + kInch / 2},
        {"a unit no printer has is the nearest it has", "\x1B&u601D\x1B*p600X", kLeft + kInch, kFirstBaseline},
        {"relative PCL units", "\x1B*p300x300Y\x1B*p-150x+30Y", kLeft + kInch / 2, kTop + kInch + kInch / 10},
        {"decipoints", "\x1B&a720h1440V", kLeft + kInch, kTop + 2 * kInch},
        {"relative decipoints", "\x1B&a720H\x1B&a+360H\x1B&a-36V", kLeft + 3 * kInch / 2, kFirstBaseline - kInch / 20},
        {"columns and rows", "\x1B&a5c2R", kLeft + kInch / 2, kFirstBaseline + 2 * kInch / 6},
        {"relative columns and rows", "\x1B&a5C\x1B&a+2c-1R", kLeft + 7 * kInch / 10, kFirstBaseline - kInch / 6},
        {"no top margin", "\x1B&l0E\x1B*p0x0Y", kLeft, 0},
        {"never left of or above the logical page", "\x1B*p-9999x-9999Y", kLeft, 0},
        {"never below it", "\x1B&l0E\x1B*p0x99999Y", kLeft, render::kA4.height},
        {"registration moves the logical page", "\x1B&l-180u36Z\x1B&l0E\x1B*p0x0Y", 0, kInch / 20},
        // The landscape sheet is the portrait one turned: the left offset
        // moves the page down, the top offset to the left.
        {"registration of a landscape page", "\x1B&l1O\x1B&l90u140Z\x1B&l0E\x1B*p0x0Y", kInch / 5 - 140 * kInch / 720,
         90 * kInch / 720},
        {"registration is not added up", "\x1B&l-90U\x1B&l-180U\x1B&l0E\x1B*p0x0Y", 0, 0},
        {"DeskJet's print mode has no data", "\x1B&k1W", kLeft, kFirstBaseline},
        {"a pushed position comes back", "\x1B*p300X\x1B&f0S\x1B*p900x900Y\x1B&f1S", kLeft + kInch, kFirstBaseline},
    };
    for (const Case& c : cases) {
        render::Document doc = Read(c.moves + kDotAtCursor);
        // A row below the sheet prints nothing: no page either.
        ASSERT_EQ(doc.pages().size(), c.y < render::kA4.height ? 1u : 0u) << c.name;
        // The case whose row lies at the sheet's lower edge has no page to index.
        if (doc.pages().empty()) continue;
        const auto& images = doc.pages()[0].images;
        ASSERT_EQ(images.size(), 1u) << c.name;
        EXPECT_EQ(images[0].x, c.x) << c.name;
        EXPECT_EQ(images[0].y, c.y) << c.name;
        // The empty report also shows that the commands were known. For DeskJet's print mode,
        // which moves nothing, this and the unchanged position are the whole test.
        EXPECT_EQ(doc.report(), "") << c.name;
    }
}

TEST(PclStream, RasterRowsStartWhereTheStreamSaysAndStopWhereItSays) {
    struct Case {
        const char* name;
        // In the case of the new start the height is 1: the second row is dropped and takes no
        // room, so the row after the restart lies right below the first and the two make {0, 2}.
        std::string stream;
        // Rows without a gap join into one image, and skipped rows begin another. After row 0 an
        // offset of 5 passes rows 1 to 5, so the next one is row 6: {0, 1}, {6, 1}. A row sent
        // with no bytes still counts towards the height, which makes the 3 of the first case.
        std::vector<std::pair<int64_t, int32_t>> images;  // y in rows of 1/300 inch below the first, rows
    } cases[] = {
        {"rows follow each other", "\x1B*r1A\x1B*b1W\xFF\x1B*b1W\xFF\x1B*b0W", {{0, 3}}},
        {"a Y offset leaves rows white", "\x1B*r1A\x1B*b1W\xFF\x1B*b5Y\x1B*b1W\xFF", {{0, 1}, {6, 1}}},
        {"a vertical move between rows moves the rows", "\x1B*r1A\x1B*b1W\xFF\x1B*p+5Y\x1B*b1W\xFF", {{0, 1}, {6, 1}}},
        {"the source height cuts the rows after it", "\x1B*r2T\x1B*r1A\x1B*b1W\xFF\x1B*b1W\xFF\x1B*b1W\xFF", {{0, 2}}},
        {"a new start begins the height anew",
         "\x1B*r1T\x1B*r1A\x1B*b1W\xFF\x1B*b1W\xFF\x1B*rB\x1B*r1A\x1B*b1W\xFF",
         {{0, 2}}},
        {"an adaptive block of rows", "\x1B*r1A\x1B*b5M\x1B*b10W\x00\x00\x01\xFF\x05\x00\x02\x04\x00\x01"s, {{0, 4}}},
    };
    for (const Case& c : cases) {
        // At 300 dpi one raster row is 1/300 inch, the unit the expected offsets are counted in.
        render::Document doc = Read("\x1B*t300R" + c.stream);
        ASSERT_EQ(doc.pages().size(), 1u) << c.name;
        const auto& images = doc.pages()[0].images;
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(images.size(), c.images.size()) << c.name;
        for (std::size_t i = 0; i < images.size(); ++i) {
            // Measured from the first image, so the baseline the raster starts on plays no part.
            EXPECT_EQ(images[i].y - images[0].y, c.images[i].first * kInch / 300) << c.name;
            EXPECT_EQ(images[i].height, c.images[i].second) << c.name;
        }
        EXPECT_EQ(doc.report(), "") << c.name;
    }
}

TEST(PclStream, SeedRowAcrossOffsetsStartsAndEnds) {
    // Delta rows: a start and a Y offset begin with a white seed row; an
    // end with C also sets compression back to none.
    render::Document doc = Read(
        "\x1B*t300R\x1B*r1A\x1B*b3M\x1B*b2W\x00\xF0"  // row 0: F0
        "\x1B*b0W"                                    // row 1: the seed again
        "\x1B*b1Y\x1B*b0W"                            // row 3: white
        "\x1B*rC\x1B*r1A\x1B*b1W\x0F"s);              // row 4: 0F as it stands
    ASSERT_EQ(doc.pages().size(), 1u);
    const auto& images = doc.pages()[0].images;
    // Rows 0 and 1 touch, the offset skips row 2, and rows 3 and 4 touch across the end and the
    // new start: five row positions, two images of two rows.
    ASSERT_EQ(images.size(), 2u);
    ASSERT_EQ(images[0].height, 2);
    // The second F0 comes from a row without data, which in delta mode repeats the seed.
    EXPECT_EQ(images[0].bits, (std::vector<uint8_t>{0xF0, 0xF0}));
    ASSERT_EQ(images[1].height, 2);
    // The 00 is row 3; had the offset kept the seed, it would be F0. The 0F shows that compression
    // is off again, since in delta mode a lone byte would be a command with no data to place.
    EXPECT_EQ(images[1].bits, (std::vector<uint8_t>{0x00, 0x0F}));
    EXPECT_EQ(doc.report(), "");
}

TEST(PclStream, RowsStartAtTheLeftEdgeOrTheCursorAndLeftOfTheSheetAreCut) {
    struct Case {
        const char* name;
        // In the case of the colour planes, V sends a plane and W the last one of the row: one V
        // with data, two empty v and an empty W are the four planes that -4U asks for, and
        // together they make a single row.
        std::string stream;
        int64_t x;
        // Rows are cut by dots, not by bytes. 189.6 decipoints are 79 dots at 300 dpi and the
        // page's left edge is 75 dots in, so four dots fall off the sheet: 0F F0 moves up by four
        // to FF, with 00 behind it.
        std::vector<uint8_t> bits;
    } cases[] = {
        {"at the left edge", "\x1B*p300X\x1B*r0A\x1B*b1W\xFF", kLeft, {0xFF}},
        {"at the cursor", "\x1B*p300X\x1B*r1A\x1B*b1W\xFF", kLeft + kInch, {0xFF}},
        {"colour planes, the black one first", "\x1B*r-4U\x1B*r1A\x1B*b1V\xF0\x1B*b0v0v0W", kLeft, {0xF0}},
        // The logical page a quarter inch and four dots left of the sheet.
        {"left of the sheet", "\x1B&l-189.6U\x1B*r0A\x1B*b2W\x0F\xF0", 0, {0xFF, 0x00}},
    };
    for (const Case& c : cases) {
        render::Document doc = Read("\x1B*t300R" + c.stream);
        ASSERT_EQ(doc.pages().size(), 1u) << c.name;
        const auto& images = doc.pages()[0].images;
        ASSERT_EQ(images.size(), 1u) << c.name;
        EXPECT_EQ(images[0].x, c.x) << c.name;
        EXPECT_EQ(images[0].bits, c.bits) << c.name;
    }
}

TEST(PclStream, PagesEndWithFeedsEjectsResetsAndTheTextArea) {
    const std::string lines65 = std::string(65, '\n') + "x";
    struct Case {
        const char* name;
        // Where E follows ESC the literal is split in two: E is a hexadecimal digit, and "\x1BE"
        // would be read as one long escape.
        std::string stream;
        // Pages count only when something was printed on them, and the last one needs no feed: the
        // end of the stream closes it. With a text length of two lines, a and b fill the first
        // page and c and d the second.
        std::size_t pages;
    } cases[] = {
        {"nothing printed, reset and eject", "\x1B" "E\x1B&l0H\x1B" "E", 0},
        {"a page eject after text", "a\x1B&l0Hb", 2},
        {"a reset ends a printed page only", "a\x1B" "E\x1B&l0H\x1B" "E", 1},
        {"a paper source ejects too", "a\x1B&l1Hb", 2},
        {"a form feed at the end feeds no further page", "a\fb\f", 2},
        {"65 lines pass the text area", lines65, 2},
        {"without perforation skip they fit on the page", "\x1B&l0L" + lines65, 1},
        {"a text length of two lines", "\x1B&l2Fa\nb\nc\nd", 2},
        {"a page size between pages", "a\f\x1B&l2A\x1B&l0Ob", 2},
        {"a page size ends a printed page", "a\x1B&l3Ab", 2},
        {"copies change nothing", "\x1B&l3Xa", 1},
        {"landscape lines are fewer", "\x1B&l1O" + std::string(50, '\n') + "x", 2},
        {"the job's end is a reset", "a" + kUel + "b" + kUel, 2},
    };
    for (const Case& c : cases) {
        render::Document doc = Read(c.stream);
        EXPECT_EQ(doc.pages().size(), c.pages) << c.name;
        EXPECT_EQ(doc.report(), "") << c.name;
    }
}

TEST(PclStream, PageSizeOrientationAndLineTermination) {
    // Size and orientation are set while each page is still empty, so they end no page; the three
    // pages come from the two form feeds and the end of the stream.
    render::Document doc = Read("\x1B&l2A\x1B&l1Oquer\f\x1B&l0Ohoch\f\x1B&k2Gab\ncd");
    ASSERT_EQ(doc.pages().size(), 3u);
    // Letter turned: the sheet is drawn 11 x 8.5 inch, the logical page a
    // fifth of an inch in.
    EXPECT_EQ(doc.pages()[0].size.width, 11 * kInch);
    EXPECT_EQ(doc.pages()[0].size.height, 17 * kInch / 2);
    EXPECT_EQ(doc.pages()[0].text[0].x, kInch / 5);
    // ESC &l2A was sent once, before the first page: the size outlasts the form feed and the turn
    // back to portrait.
    EXPECT_EQ(doc.pages()[1].size.width, 17 * kInch / 2);
    EXPECT_EQ(doc.pages()[1].text[0].x, kLeft);
    // LF is CR LF: the second line starts at the left margin.
    const auto& t = doc.pages()[2].text;
    ASSERT_EQ(t.size(), 2u);
    // Without ESC &k2G the line feed would keep the column, and cd would start two characters
    // further right.
    EXPECT_EQ(t[1].x, kLeft);
    EXPECT_EQ(t[1].baseline, t[0].baseline + kInch / 6);
    EXPECT_EQ(doc.report(), "");
}

TEST(PclStream, PjlInFrontOfAJobIsPassedOver) {
    struct Case {
        const char* name;
        // The skipped jobs hold bytes that mean something in PCL, such as printable text and ESC
        // *b9W, so reading on into them would show. A skip lasts until the next kUel, or to the
        // end of the stream as in the last case.
        std::string stream;
        // The length is the expected number of pages too, so an empty list asks for no page at
        // all.
        std::vector<std::string> pages;  // the text of each page's first run
        std::string problem;
    } cases[] = {
        {"a job in PJL",
         kUel + "@PJL JOB NAME = \"Brief\"\r\n@PJL SET RESOLUTION = 600\r\n@PJL ENTER LANGUAGE = PCL\r\n\x1B" "EBrief\f" +
             kUel + "@PJL EOJ\r\n" + kUel,
         {"Brief"},
         ""},
        {"lower case, no blanks", kUel + "@pjl enter language=pcl\n\x1B" "EBrief", {"Brief"}, ""},
        {"PJL lines without a language", kUel + "@PJL SET COPIES=2\r\n\x1B" "EBrief", {"Brief"}, ""},
        {"a job in another language is skipped",
         kUel + "@PJL ENTER LANGUAGE = POSTSCRIPT\r\n%!PS\n(Brief) show showpage\n" + kUel +
             "@PJL ENTER LANGUAGE = PCL\r\nBrief",
         {"Brief"},
         "a job in the printer language POSTSCRIPT is skipped: it is not PCL 5"},
        {"PCL XL is another language", kUel + "@PJL ENTER LANGUAGE = PCLXL\r\n) HP-PCL XL;2;0\r\n\xC0\x1B*b9W", {},
         "a job in the printer language PCLXL is skipped: it is not PCL 5"},
    };
    for (const Case& c : cases) {
        render::Document doc = Read(c.stream);
        ASSERT_EQ(doc.pages().size(), c.pages.size()) << c.name;
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            ASSERT_FALSE(doc.pages()[i].text.empty()) << c.name;
            EXPECT_EQ(doc.pages()[i].text[0].text, c.pages[i]) << c.name;
        }
        // Compares the first problem only; a document without problems counts as the empty string.
        EXPECT_EQ(doc.problems().empty() ? "" : doc.problems()[0], c.problem) << c.name;
        EXPECT_TRUE(doc.unknownCommands().empty()) << c.name;
    }
}

TEST(PclStream, DamagedStreamsGivePagesAndAMessage) {
    struct Case {
        const char* name;
        // Literals with zero bytes in them carry the s suffix, because a plain character pointer
        // would end at the first zero. The x that closes many streams is text that should still be
        // read after the damage; in the colour plane case the two ESC bytes before it are data and
        // must not begin a sequence.
        std::string stream;
        // A number far out of range leaves no message by itself; a row cut short and an unknown
        // command do.
        std::string report;
    } cases[] = {
        {"cut inside a delta row", "\x1B*r1A\x1B*b3M\x1B*b9W\xE0\xFF", "the stream ends inside a raster row\n"},
        {"cut inside an adaptive block", "\x1B*r1A\x1B*b5M\x1B*b20W\x00\x00\x10\xFF"s, "the stream ends inside a raster row\n"},
        {"an absurd source width", "\x1B*r99999999S\x1B*r1A\x1B*b3M\x1B*b3W\x1F\xFF\xFF", ""},
        {"an absurd Y offset", "\x1B*r1A\x1B*b99999999Y\x1B*b1W\xFFx", ""},
        {"absurd counts of rows", "\x1B*r1A\x1B*b5M\x1B*b12W\x04\xFF\xFF\x05\xFF\xFF\x04\xFF\xFF\x05\xFF\xFFx"s, ""},
        {"absurd margins and lengths", "\x1B&l99999E\x1B&l99999F\x1B&a99999L\x1B&l-5Fx\n\n", ""},
        {"no resolution or unit at all", "\x1B*t0R\x1B&u0D\x1B*p5X\x1B*b1W\xFFx", ""},
        {"an unknown compression", "\x1B*b7M\x1B*b2W\xFF\xFFx", "1 unknown command skipped: ESC *b7M (compression)\n"},
        {"an endless PJL line", kUel + "@PJL " + std::string(100000, 'A'), ""},
        {"a colour plane's data is passed over", "\x1B*b2V\x1B\x1Bx", "1 unknown command skipped: ESC *b V\n"},
        {"HP-GL/2 is not drawn", "x\x1B%0BIN;PD100,100;\x1B%0A", "1 unknown command skipped: ESC %B (HP-GL/2)\n"},
    };
    for (const Case& c : cases) {
        render::Document doc = Read(c.stream);
        doc.finish();
        // Only the endless PJL line holds nothing to print.
        EXPECT_EQ(doc.pages().size(), c.stream.find("@PJL") == std::string::npos ? 1u : 0u) << c.name << " " << doc.report();
        EXPECT_EQ(doc.report(), c.report) << c.name;
    }
}

}  // namespace
