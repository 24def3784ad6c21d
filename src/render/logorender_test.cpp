// A logo printed by the program in each printer family, after two lines of
// text, rendered at the stream's own resolution: every dot where the stream
// puts it, at the left offset and below the text lines, and nothing else.
#include <gtest/gtest.h>

#include <cmath>

#include "pcxtest.h"
#include "platform/bytesink.h"
#include "print/logoprint.h"
#include "render/pagedrawing.h"
#include "render/streamfamily.h"
#include "testenv.h"

namespace {

struct LogoCase {
    const char* name;
    int graphicsMode, ibmVariant;
    render::StreamFamily family;
    int setupBytes, pins;  // pins 0: PCL rows
    int dpiX, dpiY;        // the page raster looked at
    int rowPixels;         // raster rows per dot row
    int bandPitch;         // raster rows from one band to the next (dot matrix)
    double left, top;      // inches to the picture's first dot column and row, before the offset
    double offsetInch;     // per column of the left offset
};

// Text lines before the logo: two of 1/6 inch. Dot-matrix paper starts
// 1/6 inch in and down; the PCL logical page a quarter inch in, its first
// baseline 3 lines of top margin and 37 dots of 1/300 inch down.
const LogoCase kCases[] = {
    {"pcl150", 0, 0, render::StreamFamily::Pcl, 17, 0, 300, 300, 2, 0, 0.25, (3 * 50 + 37 + 2 * 50) / 300.0, 0.1},
    {"pcl300", 1, 0, render::StreamFamily::Pcl, 17, 0, 300, 300, 1, 0, 0.25, (3 * 50 + 37 + 2 * 50) / 300.0, 0.1},
    {"epson8", 2, 0, render::StreamFamily::Escp, 3, 8, 240, 72, 1, 8, 1 / 6.0, 3 / 6.0, 0.1},
    // ESC 3 25: 25/216 inch from band to band, a thin white gap under each.
    {"ibm8", 2, 1, render::StreamFamily::Ibm, 3, 8, 240, 216, 3, 25, 1 / 6.0, 3 / 6.0, 0.1},
    {"epson24_360", 3, 0, render::StreamFamily::Escp, 3, 24, 360, 180, 1, 24, 1 / 6.0, 3 / 6.0, 0.1},
    {"epson24_180", 4, 0, render::StreamFamily::Escp, 3, 24, 180, 180, 1, 24, 1 / 6.0, 3 / 6.0, 0.1},
};

// The case's name where a test shows its parameter (CTest's test names):
// the bytes of the struct would change with every build.
void PrintTo(const LogoCase& c, std::ostream* os) { *os << c.name; }

class LogoRenderTest : public HeadlessTest, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(LogoRenderTest, DotsStandWhereThePrinterPutsThem) {
    const LogoCase& c = GetParam();
    platform::MemorySink printer;
    dir->write("logo.pcx", PcxFileOf(TestPattern(203, 61)));
    const LogoSettings settings{static_cast<uint8_t>(c.graphicsMode), static_cast<uint8_t>(c.ibmVariant)};
    ASSERT_EQ(LogoPrint(dir->file("logo.pcx"), 30, 40, settings, printer).end, LogoResult::End::Printed);
    const std::string& logo = printer.bytes();
    PrintedRows expected = c.pins ? DecodeBandStream(logo, c.setupBytes, c.pins) : DecodePclStream(logo, c.setupBytes);
    ASSERT_EQ(expected.problem, "");
    ASSERT_FALSE(expected.rows.empty());
    const int offset = expected.leftOffsets[0];
    ASSERT_GT(offset, 0);

    const std::string stream = "Zeile 1\r\nZeile 2\r\n" + logo + "\r\n\f";
    ASSERT_EQ(render::FamilyOfStream(stream), c.family);
    render::Document doc = render::ReadPrinterStream(stream, c.family);
    EXPECT_EQ(doc.report(), "");
    ASSERT_EQ(doc.pages().size(), 1u);
    render::PageRaster raster = render::RasterOfPage(doc.pages()[0], c.dpiX, c.dpiY);

    const int x0 = static_cast<int>(std::lround((c.left + offset * c.offsetInch) * c.dpiX));
    const int y0 = static_cast<int>(std::lround(c.top * c.dpiY));
    const int width = static_cast<int>(expected.rows[0].size()), rows = static_cast<int>(expected.rows.size());
    const int dotPixels = c.dpiX / (c.pins ? c.dpiX : (c.graphicsMode == 0 ? 150 : 300));
    // The region of the picture and a margin of white around it (not up
    // into the text lines above).
    const int height = c.pins ? rows / c.pins * c.bandPitch : rows * c.rowPixels;
    int wrong = 0;
    for (int y = y0; y < y0 + height + 10; ++y)
        for (int x = x0 - 10; x < x0 + width * dotPixels + 10; ++x) {
            bool black = false;
            int dy = y - y0, dx = x - x0;
            if (dx >= 0 && dx < width * dotPixels && dy >= 0) {
                int row = -1;
                if (c.pins == 0) row = dy / c.rowPixels;
                else if (dy % c.bandPitch < c.pins * c.rowPixels)
                    row = dy / c.bandPitch * c.pins + dy % c.bandPitch / c.rowPixels;
                if (row >= 0 && row < rows) black = !expected.rows[row][dx / dotPixels];
            }
            if ((raster.at(x, y) < 128) != black && ++wrong <= 5)
                ADD_FAILURE() << c.name << ": pixel " << x << "," << y << " should be " << (black ? "black" : "white");
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Families, LogoRenderTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
