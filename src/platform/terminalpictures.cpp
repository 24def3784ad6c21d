/*
 * Turns picture data into the escape strings that make a terminal draw it, and returns them for
 * the caller to write. Grey pixels are reduced to 16 levels and encoded by libsixel, which hands
 * its output back through a callback; PNG bytes go unopened into base64 and out in kitty chunks. A
 * failed sixel call returns an empty string and sets problem, which success leaves untouched.
 */
#include "platform/terminalpictures.h"

#include <sixel.h>

#include <vector>

namespace platform {

namespace {

constexpr int kGreys = 16;

// priv is the string given to sixel_output_new, which must live as long as the output writes to
// it.
int AppendSixel(char* data, int size, void* priv) {
    static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
    return 0;
}

std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // A short tail is padded: the single byte M gives v = 0x4D0000 and TQ==.
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

}  // namespace

std::string sixelPicture(const uint8_t* grey, int width, int height, std::string& problem) {
    if (width <= 0 || height <= 0) {
        problem = "the picture has no pixels";
        return {};
    }
    std::string sixel;
    sixel_output_t* output = nullptr;
    if (SIXEL_FAILED(sixel_output_new(&output, AppendSixel, &sixel, nullptr))) {
        problem = "there is not enough memory for the picture";
        return {};
    }
    // 16 greys as palette indices, so that every pixel is painted (white
    // too: a pixel left out shows the terminal's background, which may be
    // dark).
    sixel_dither_t* dither = nullptr;
    if (SIXEL_FAILED(sixel_dither_new(&dither, kGreys, nullptr))) {
        sixel_output_unref(output);
        problem = "there is not enough memory for the picture";
        return {};
    }
    unsigned char palette[3 * kGreys];
    // i / 3 comes first, so red, green and blue of an entry agree: i from 3 to 5 gives 17, the
    // last three 255.
    for (int i = 0; i < 3 * kGreys; ++i) palette[i] = static_cast<unsigned char>(i / 3 * 255 / (kGreys - 1));
    sixel_dither_set_palette(dither, palette);
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
    // Rounds to the nearest level and stays within the palette: 128 gives 2047 / 255 = 8, 255
    // gives 15. grey must hold width * height bytes without row padding.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((grey[i] * (kGreys - 1) + 127) / 255);
    SIXELSTATUS status = sixel_encode(pixels.data(), width, height, 8, dither, output);
    sixel_dither_unref(dither);
    sixel_output_unref(output);
    if (SIXEL_FAILED(status)) {
        problem = std::string("the sixel picture cannot be made (") + sixel_helper_format_error(status) + ")";
        return {};
    }
    return sixel;
}

std::string kittyPicture(std::string_view png) {
    constexpr std::size_t kChunk = 4096;
    const std::string data = Base64(png);
    std::string out;
    // at == 0 lets empty data still send one closing chunk. 4096 is a multiple of 4, so no base64
    // group is split: 5000 characters go as 4096 with m=1 and 904 with m=0.
    for (std::size_t at = 0; at == 0 || at < data.size(); at += kChunk) {
        const bool last = at + kChunk >= data.size();
        out += "\x1B_G";
        if (at == 0) out += "a=T,f=100,q=2,";
        out += last ? "m=0;" : "m=1;";
        out.append(data, at, kChunk);
        out += "\x1B\\";
    }
    return out;
}

}  // namespace platform
