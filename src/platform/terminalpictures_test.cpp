// Pictures for the terminal: a sixel picture decoded again gives back its
// size and every pixel, the white ones painted too; kitty graphics come in
// chunks that put the PNG back together.
#include "platform/terminalpictures.h"

#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace platform {
namespace {

// A failed decode leaves the size at zero and grey empty, so a caller must check the size before
// it indexes grey.
struct Decoded {
    int width = 0, height = 0;
    std::vector<int> grey;  // the red of each pixel's colour: the palette is grey
};

// Takes its own copy of the sixel text because libsixel wants a non-const buffer. The pixel and
// palette buffers come from the allocator, so they are freed before it is released.
Decoded DecodeSixel(std::string sixel) {
    Decoded d;
    sixel_allocator_t* allocator = nullptr;
    if (SIXEL_FAILED(sixel_allocator_new(&allocator, nullptr, nullptr, nullptr, nullptr))) return d;
    unsigned char *pixels = nullptr, *palette = nullptr;
    int colours = 0;
    SIXELSTATUS status =
        sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()), static_cast<int>(sixel.size()), &pixels,
                         &d.width, &d.height, &palette, &colours, allocator);
    if (SIXEL_SUCCEEDED(status)) {
        // Each pixel is an index into a palette of three bytes per colour: index 5 reads byte 15,
        // its red.
        for (int i = 0; i < d.width * d.height; ++i) d.grey.push_back(palette[3 * pixels[i]]);
    }
    sixel_allocator_free(allocator, pixels);
    sixel_allocator_free(allocator, palette);
    sixel_allocator_unref(allocator);
    return d;
}

TEST(TerminalPictures, ASixelPictureHoldsEveryPixelInItsGrey) {
    const int w = 20, h = 14;
    std::vector<uint8_t> grey(w * h, 255);
    // A sixel band is six rows high, so this block, rows 2 to 9, crosses from the first band into
    // the second.
    for (int y = 2; y < 10; ++y)
        for (int x = 3; x < 9; ++x) grey[y * w + x] = 0;
    grey[12 * w + 15] = 128;
    std::string problem;
    const std::string sixel = sixelPicture(grey.data(), w, h, problem);
    ASSERT_EQ(problem, "");
    EXPECT_EQ(sixel.substr(0, 2), "\x1BP");
    EXPECT_EQ(sixel.substr(sixel.size() - 2), "\x1B\\");
    EXPECT_NE(sixel.find("\"1;1;20;14"), std::string::npos) << "the raster attributes give the size";

    Decoded d = DecodeSixel(sixel);
    // Fatal checks, since the loop below would read past the end of grey if the size were wrong.
    ASSERT_EQ(d.width, w);
    ASSERT_EQ(d.height, h);
    // Sixteen evenly spaced greys lie 17 apart, so 128 lands up to 9 away; the tolerance also
    // leaves room for sixel's colours in percent.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_NEAR(d.grey[y * w + x], grey[y * w + x], 10) << "pixel " << x << "," << y;
}

TEST(TerminalPictures, ASixelPictureOfNoPixelsIsAProblem) {
    std::string problem;
    uint8_t one = 0;
    EXPECT_EQ(sixelPicture(&one, 0, 5, problem), "");
    EXPECT_NE(problem, "");
}

std::string Unbase64(const std::string& text) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t v = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        // Every character adds six bits and a byte leaves once eight are waiting: "TQ" gives 19,
        // then 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, "M", with four padding bits left over.
        v = v << 6 | static_cast<uint32_t>(digits.find(c));
        if ((bits += 6) >= 8) out += static_cast<char>(v >> (bits -= 8) & 0xFF);
    }
    return out;
}

TEST(TerminalPictures, KittyGraphicsComeInChunksThatGiveThePngBack) {
    // Sizes whose base64 fills no chunk, exactly one, one and a bit, several.
    for (std::size_t size : {0u, 1u, 2u, 3u, 3072u, 3073u, 10000u}) {
        SCOPED_TRACE(size);
        std::string png;
        for (std::size_t i = 0; i < size; ++i) png += static_cast<char>(i * 7 + 3);
        const std::string bytes = kittyPicture(png);
        static const std::regex chunk("\x1B_G([^;]*);([A-Za-z0-9+/=]*)\x1B\\\\");
        std::string joined, rest = bytes;
        std::vector<std::string> keys;
        // The suffix becomes a string of its own before rest is replaced, because m points into
        // rest.
        for (std::smatch m; std::regex_search(rest, m, chunk); rest = m.suffix()) {
            EXPECT_EQ(m.prefix().str(), "") << "nothing between the chunks";
            EXPECT_LE(m[2].length(), 4096);
            keys.push_back(m[1]);
            joined += m[2];
        }
        EXPECT_EQ(rest, "");
        ASSERT_FALSE(keys.empty());
        // 3073 bytes make 4100 base64 characters, hence two chunks; an empty PNG still needs one.
        EXPECT_EQ(keys.size(), std::max<std::size_t>(1, ((size + 2) / 3 * 4 + 4095) / 4096));
        EXPECT_NE(keys[0].find("a=T"), std::string::npos) << keys[0];
        EXPECT_NE(keys[0].find("f=100"), std::string::npos) << keys[0];
        EXPECT_NE(keys[0].find("q=2"), std::string::npos) << keys[0];
        // m=1 announces more chunks, so only the last may carry m=0.
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_NE(keys[i].find(i + 1 == keys.size() ? "m=0" : "m=1"), std::string::npos) << i << ": " << keys[i];
        EXPECT_EQ(Unbase64(joined), png);
    }
}

}  // namespace
}  // namespace platform
