// Printer streams of the three families read into pages: where text lands,
// what the line and page commands do, and damaged streams.
#include <gtest/gtest.h>

#include "render/streamfamily.h"

using namespace std::string_literals;
using render::StreamFamily;

namespace {

constexpr int64_t kInch = render::kUnitsPerInch;

render::Document Read(const std::string& s, StreamFamily f) { return render::ReadPrinterStream(s, f); }

// Plain text with line ends and a form feed fits any family, so no family is the expected answer
// there.
TEST(PrinterStream, FamilyFromTheFirstCommandOnlyOneFamilyHas) {
    struct Case {
        std::string stream;
        std::optional<StreamFamily> family;
    } cases[] = {
        {"Brief\r\n\f", std::nullopt},
        {"\x1B(10U"
         "Brief",
         StreamFamily::Pcl},
        {"\x1B*t150R\x1B*r0A", StreamFamily::Pcl},
        {"\x1Bt\x01\x1B\x36"
         "Brief",
         StreamFamily::Escp},
        {"\x1B\x33\x18  \x1B*\x03\x02\x00\xFF\xFF\r\n", StreamFamily::Escp},
        // ESC Z with data that looks like a PCL command: the graphics come first.
        {"\x1B\x33\x19\x1BZ\x03\x00\x1B*b\r\n", StreamFamily::Ibm},
    };
    for (const Case& c : cases) EXPECT_EQ(render::FamilyOfStream(c.stream), c.family) << c.stream;
}

TEST(PrinterStream, TextColumnsAndLinesOfEachFamily) {
    struct Case {
        StreamFamily family;
        // For PCL, three quarters of a line is 1350 units, cut to 37 whole dots of 36 units: 5400
        // + 1332 = 6732.
        int64_t left, firstBaseline;
    } cases[] = {
        {StreamFamily::Escp, kInch / 6, kInch / 6 + 7 * kInch / 72},
        {StreamFamily::Ibm, kInch / 6, kInch / 6 + 7 * kInch / 72},
        {StreamFamily::Pcl, kInch / 4, 3 * kInch / 6 + 37 * kInch / 300},
    };
    for (const Case& c : cases) {
        // The literal is split before the e because a hex escape would otherwise take it in as
        // another digit.
        render::Document doc = Read(
            "Gr\x81\xE1"
            "e\r\n\r\n  \xDB\xB0 x\r\n\f",
            c.family);
        ASSERT_EQ(doc.pages().size(), 1u);
        const auto& text = doc.pages()[0].text;
        // The blank line makes no run, while the leading spaces stay in the second one as
        // characters.
        ASSERT_EQ(text.size(), 2u);
        EXPECT_EQ(text[0].text,
                  "Gr\x81\xE1"
                  "e");
        EXPECT_EQ(text[0].x, c.left);
        EXPECT_EQ(text[0].baseline, c.firstBaseline);
        EXPECT_EQ(text[0].advance, kInch / 10);
        EXPECT_EQ(text[1].text, "  \xDB\xB0 x");
        // Two line feeds of 1/6 inch separate the texts.
        EXPECT_EQ(text[1].baseline, c.firstBaseline + 2 * kInch / 6);
        EXPECT_EQ(doc.report(), "");
    }
}

TEST(PrinterStream, FormFeedsMakePagesAndTheLastFeedEndsTheStream) {
    // In PCL the 64th of the 80 line feeds passes the bottom margin and starts the second sheet;
    // the other 16 stay on it, so the x lands there.
    for (StreamFamily f : {StreamFamily::Escp, StreamFamily::Pcl}) {
        EXPECT_EQ(Read("a\fb\fc\f", f).pages().size(), 3u);
        // The page still open at the end of the stream counts as well.
        EXPECT_EQ(Read("a\fb\fc", f).pages().size(), 3u);
        EXPECT_EQ(Read("a\f\f", f).pages().size(), 2u);  // an empty sheet between
        // Lines past the bottom of the sheet go on the next one.
        EXPECT_EQ(Read(std::string(80, '\n') + "x", f).pages().size(), 2u);
    }
}

TEST(PrinterStream, PitchSpacingBoldAndReset) {
    // Bold, pitch or baseline changes between the letters, so each of the four becomes a run of
    // its own.
    render::Document e = Read(
        "\x1B"
        "EA\x1B"
        "F\x1BMB\x0F"
        "C\x12\x1B\x33\x24\n\x1B@D",
        StreamFamily::Escp);
    const auto& t = e.pages()[0].text;
    ASSERT_EQ(t.size(), 4u);
    EXPECT_TRUE(t[0].bold);
    EXPECT_EQ(t[1].advance, kInch / 12);
    EXPECT_EQ(t[2].advance, kInch / 20);  // condensed elite
    EXPECT_EQ(t[2].x, t[1].x + kInch / 12);
    // The byte 0x24 sets the line feed to 36/216 inch, which is 1800 units.
    EXPECT_EQ(t[3].baseline, t[0].baseline + 36 * kInch / 216);
    // The reset before D brings back ten characters per inch but keeps the line reached.
    EXPECT_EQ(t[3].advance, kInch / 10);
    EXPECT_EQ(t[3].x, kInch / 6);

    // ESC E ends the first page and restores the defaults. The page size command then finds no
    // page begun, so it adds no blank sheet and C falls on the second page.
    render::Document p = Read(
        "\x1B(s3B"
        "A\x1B(s0B\x1B&l8D\x1B(s12H\nB\x1B"
        "E\x1B&l2A"
        "C",
        StreamFamily::Pcl);
    ASSERT_EQ(p.pages().size(), 2u);
    const auto& pt = p.pages()[0].text;
    ASSERT_EQ(pt.size(), 2u);
    EXPECT_TRUE(pt[0].bold);
    // Eight lines per inch make a feed of 1350 units.
    EXPECT_EQ(pt[1].baseline, pt[0].baseline + kInch / 8);
    EXPECT_EQ(pt[1].advance, kInch / 12);
    EXPECT_EQ(p.pages()[1].size.width, 17 * kInch / 2);  // letter
    EXPECT_EQ(p.pages()[1].text[0].advance, kInch / 10);
}

TEST(PrinterStream, UnknownCommandsAreSkippedByTheirLengthAndCounted) {
    // The suffix s keeps the zero byte, the high half of the length 3; without it the string would
    // end there. The sequence with xyz is skipped but not reported.
    render::Document e = Read("\x1B~A\x1B(X\x03\x00xyzB\x1B~"s, StreamFamily::Escp);
    EXPECT_EQ(e.pages()[0].text[0].text, "AB");
    EXPECT_EQ(e.report(), "2 unknown commands skipped: ESC ~ (2x)\n");
    render::Document p = Read("\x1B*c10A\x1B(s5W12345A\x1B&p2Xhi", StreamFamily::Pcl);
    EXPECT_EQ(p.pages()[0].text[0].text, "Ahi");
    // Names come out in sorted order, not stream order, so the parenthesis precedes the asterisk.
    // The five data bytes after W are not printed, whereas the two after X are.
    EXPECT_EQ(p.report(), "2 unknown commands skipped: ESC (s W, ESC *c A\n");
}

TEST(PrinterStream, DamagedGraphicsGiveAPageAndAProblem) {
    // Cut short graphics keep the rows their data began: one byte of an 8 dot column gives 8 rows,
    // four bytes of 3 byte columns give 24. A PCL row without data still counts as a white row. In
    // the PackBits case 0x81 means 128 copies, cut to the 2 bytes that 16 dots need.
    struct Case {
        StreamFamily family;
        std::string stream, problem;
        int rows;
    } cases[] = {
        {StreamFamily::Pcl, "\x1B*r1A\x1B*b4W\xFF\xFF", "the stream ends inside a raster row", 1},
        // A PackBits row that unpacks to more than the set width is cut to it.
        {StreamFamily::Pcl, "\x1B*r16S\x1B*r1A\x1B*b2M\x1B*b2W\x81\xFF\x1B*b1W\x00"s, "", 2},
        // A PackBits header that claims more bytes than the row has.
        {StreamFamily::Pcl, "\x1B*b2M\x1B*b2W\x7F\xAAZ", "", 1},
        {StreamFamily::Escp, "\x1B*\x03\x10\x00\xFF"s, "the stream ends inside a bit image", 8},
        {StreamFamily::Escp, "\x1B*\x27\x05\x00\xFF\xFF\xFF\x0F"s, "the stream ends inside a bit image", 24},
        {StreamFamily::Ibm, "\x1BZ\xFF\xFF", "the stream ends inside a bit image", 0},
        {StreamFamily::Escp, "\x1B*\x03\x02\x00\x80\x01"s, "", 8},
        {StreamFamily::Pcl, "\x1B*b99999999999W", "the stream ends inside a raster row", 1},
        {StreamFamily::Escp, "x\x1B", "the stream ends inside a command", 0},
    };
    for (const Case& c : cases) {
        render::Document doc = Read(c.stream, c.family);
        // A stream may end before anything is drawn, so having no page is accepted too.
        ASSERT_LE(doc.pages().size(), 1u);
        int rows = 0;
        // Both branches yield a vector by value, so the loop runs over a copy that lives until it
        // ends.
        for (const auto& image : doc.pages().empty() ? std::vector<render::BitImage>() : doc.pages()[0].images) {
            rows += image.height;
            // The width is checked just for the case that sets it, recognised by its own command
            // text.
            if (c.stream.find("16S") != std::string::npos) { EXPECT_EQ(image.width, 16); }
        }
        EXPECT_EQ(rows, c.rows) << c.stream;
        EXPECT_EQ(doc.problems().empty() ? "" : doc.problems()[0], c.problem) << c.stream;
    }
}

TEST(PrinterStream, GraphicsBeyondTheSheetAreCut) {
    // 2000 columns at 60 dpi are 33 inches: only what fits on A4 remains.
    std::string band = "\x1BK\xD0\x07" + std::string(2000, '\xFF');
    render::Document doc = Read(band, StreamFamily::Escp);
    ASSERT_EQ(doc.pages()[0].images.size(), 1u);
    const auto& image = doc.pages()[0].images[0];
    EXPECT_LE(image.x + image.width * kInch / 60, render::kA4.width);
    // Guards against cutting too much: from a left edge of 1800 units, (89291 - 1800) / 180 leaves
    // 486 whole dots.
    EXPECT_GT(image.width, 450);
}

}  // namespace
