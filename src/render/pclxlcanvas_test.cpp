// The PCL XL page canvas: raster operations with white as 1, halftoned
// grays, transparency, clips, strokes and the bound on a page's work.
#include <gtest/gtest.h>

#include "render/pclxlcanvas.h"

namespace {

using render::XlCanvas;
using render::XlInk;
using render::XlPolygon;

XlPolygon Box(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

int Black(const XlCanvas& c) {
    int n = 0;
    for (int32_t y = 0; y < c.height(); ++y)
        for (int32_t x = 0; x < c.width(); ++x) n += c.black(x, y);
    return n;
}

TEST(PclXlCanvas, RasterOperationsOverBlackAndWhite) {
    // A 16-dot picture row (black on the left half) painted over a sheet
    // whose dots 4 to 11 are black, with a black or white texture.
    struct Case {
        int rop;
        bool whiteTexture;
        const char* dots;  // the sixteen dots after painting, # black
    } cases[] = {
        {204, false, "########........"},  // S: the picture
        {240, false, "################"},  // T: the texture
        {240, true, "................"},
        {252, false, "########........"},  // T or S: the picture where the texture is black
        {136, false, "############...."},  // D and S: white picture dots leave the sheet
        {238, false, "....####........"},  // D or S: only where both are black
        {102, false, "....####....####"},  // D xor S: white where one of them is
        {170, true, "....########...."},   // D: nothing changes
        {0, true, "################"},     // all black
        {255, false, "................"},  // all white
    };
    for (const Case& c : cases) {
        XlCanvas canvas(16, 1);
        XlInk sheet;
        canvas.fill({Box(4, 0, 12, 1)}, false, sheet);
        XlInk ink;
        ink.rop = c.rop;
        ink.texture = {false, c.whiteTexture ? 255 : 0};
        std::vector<int> picture(16, 255);
        for (int i = 0; i < 8; ++i) picture[static_cast<std::size_t>(i)] = 0;
        canvas.paintRow(picture, 0, 16, 0, 1, ink);
        std::string got;
        for (int32_t x = 0; x < 16; ++x) got += canvas.black(x, 0) ? '#' : '.';
        EXPECT_EQ(got, c.dots) << "rop " << c.rop;
        // Eight at a time gives the same dots.
        XlCanvas bits(16, 1);
        bits.fill({Box(4, 0, 12, 1)}, false, sheet);
        const uint8_t white[2] = {0x00, 0xFF};
        bits.paintWhiteBits(white, 16, 0, 0, 1, ink);
        for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(bits.black(x, 0), canvas.black(x, 0)) << "rop " << c.rop << " dot " << x;
    }
}

TEST(PclXlCanvas, TransparencyGraysAndClips) {
    XlCanvas canvas(64, 64);
    XlInk ink;
    ink.sourceTransparent = true;
    canvas.fill({Box(0, 0, 64, 64)}, false, ink);
    std::vector<int> white(64, 255);
    canvas.paintRow(white, 0, 64, 0, 64, ink);  // white source dots left out
    EXPECT_EQ(Black(canvas), 64 * 64);

    for (int gray : {0, 64, 128, 192, 255}) {
        XlCanvas g(64, 64);
        XlInk paint;
        paint.texture = {false, gray};
        g.fill({Box(0, 0, 64, 64)}, false, paint);
        EXPECT_NEAR(Black(g), 64 * 64 * (255 - gray) / 255, 64) << gray;
    }

    XlCanvas clipped(64, 64);
    clipped.setClip({10, 20, 30, 40});
    clipped.fill({Box(0, 0, 64, 64)}, false, XlInk());
    EXPECT_EQ(Black(clipped), 20 * 20);
    EXPECT_TRUE(clipped.black(10, 20) && clipped.black(29, 39));
    EXPECT_FALSE(clipped.black(9, 20) || clipped.black(30, 39) || clipped.black(10, 40));
}

TEST(PclXlCanvas, FillRulesAndStrokes) {
    // Two boxes, one inside the other, turning the same way: the winding
    // rule fills both, even-odd leaves the inner one empty.
    for (bool evenOdd : {false, true}) {
        XlCanvas c(40, 40);
        c.fill({Box(0, 0, 40, 40), Box(10, 10, 30, 30)}, evenOdd, XlInk());
        EXPECT_EQ(c.black(20, 20), !evenOdd);
        EXPECT_TRUE(c.black(5, 5));
    }
    // An open line and a closed square: lines as wide as asked and one dot
    // more for the dots they touch; a closed one has whole corners, an
    // open one ends where it ends.
    XlCanvas c(100, 100);
    c.stroke({{{10, 10}, {90, 10}}, {{30, 30}, {70, 30}, {70, 70}, {30, 70}}}, {false, true}, 2, XlInk());
    for (int32_t y = 6; y <= 12; ++y) EXPECT_EQ(c.black(50, y), y >= 8 && y <= 10) << y;
    EXPECT_TRUE(c.black(10, 10) && c.black(89, 10));
    EXPECT_FALSE(c.black(9, 10) || c.black(90, 10));
    EXPECT_TRUE(c.black(28, 28) && c.black(70, 70) && c.black(50, 70) && c.black(28, 70));
    EXPECT_FALSE(c.black(50, 50) || c.black(27, 27) || c.black(71, 50));
}

TEST(PclXlCanvas, APageStopsPaintingAtItsBound) {
    XlCanvas c(64, 64, 64 * 8 * 10);  // ten whole sheets of rows
    XlInk black, white;
    white.texture = {false, 255};
    int painted = 0;
    for (int i = 0; i < 100 && !c.exhausted(); ++i, ++painted)
        c.fill({Box(0, 0, 64, 64)}, false, i % 2 ? white : black);
    EXPECT_TRUE(c.exhausted());
    EXPECT_LE(painted, 12);
    const int before = Black(c);
    c.fill({Box(0, 0, 64, 64)}, false, before ? white : black);
    EXPECT_EQ(Black(c), before);
}

}  // namespace
