/*
 * Reads bitmap fonts that a PCL XL stream downloads and keeps them by name. A header is gathered
 * piece by piece between beginHeader() and endHeader(), which parses it; only then is the font
 * known to be a bitmap font, so character() keeps no glyph before that. Headers and characters
 * follow separate current names, loading_ and characterFont_.
 */
#include "render/pclxlfont.h"

namespace render {

namespace {

// Value of the scaling technology byte that marks a bitmap font.
constexpr int kBitmapScaling = 254;
constexpr int32_t kMostGlyphDots = 4096;

// The caller makes sure that at + bytes lies within s. The cast to uint8_t keeps bytes from 0x80
// up from being sign-extended into the bits above them.
uint32_t BigEndian(const std::string& s, std::size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<uint8_t>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

}  // namespace

// Eight bytes (format, orientation, symbol set, scaling technology,
// variety, number of characters), then segments of a two-byte id and a
// four-byte length; "BR" holds a bitmap font's resolution across and down.
bool ParseXlFontHeader(XlFont& font) {
    const std::string& h = font.header;
    if (h.size() < 8) return false;
    font.bitmap = static_cast<uint8_t>(h[4]) == kBitmapScaling;
    for (std::size_t at = 8; at + 6 <= h.size();) {
        const uint32_t id = BigEndian(h, at, 2), size = BigEndian(h, at + 2, 4);
        at += 6;
        // The loop condition keeps at within the header, so the subtraction cannot wrap. A segment
        // longer than the rest ends the scan, and what was read so far stands.
        if (size > h.size() - at) break;
        if (id == ('B' << 8 | 'R') && size >= 4) {
            const int x = static_cast<int>(BigEndian(h, at, 2)), y = static_cast<int>(BigEndian(h, at + 2, 2));
            if (x > 0) font.resolutionX = x;
            if (y > 0) font.resolutionY = y;
        }
        at += size;
    }
    return true;
}

// Format 0, class 0: left and top offset (signed), width and height, all
// two bytes high byte first, then the rows.
bool ParseXlGlyph(const std::string& d, XlGlyph& g) {
    if (d.size() < 10 || d[0] != 0 || d[1] != 0) return false;
    g.left = static_cast<int16_t>(BigEndian(d, 2, 2));
    g.top = static_cast<int16_t>(BigEndian(d, 4, 2));
    g.width = static_cast<int32_t>(BigEndian(d, 6, 2));
    g.height = static_cast<int32_t>(BigEndian(d, 8, 2));
    if (g.width > kMostGlyphDots || g.height > kMostGlyphDots) return false;
    // Rows are whole bytes: 10 dots wide and 3 high takes 2 * 3 = 6 bytes.
    const std::size_t size = static_cast<std::size_t>((g.width + 7) / 8) * static_cast<std::size_t>(g.height);
    if (d.size() - 10 < size) return false;
    g.bits.assign(d.begin() + 10, d.begin() + 10 + static_cast<std::ptrdiff_t>(size));
    return true;
}

void XlFonts::beginHeader(const std::string& name) {
    loading_ = name;
    fonts_[name] = XlFont();
}

bool XlFonts::headerData(const std::string& bytes) {
    XlFont& font = fonts_[loading_];
    // The limit covers the sum of the pieces, not each one.
    if (font.header.size() + bytes.size() > kMostBytes) return false;
    font.header += bytes;
    return true;
}

bool XlFonts::endHeader() { return ParseXlFontHeader(fonts_[loading_]); }

const XlFont* XlFonts::loaded() const { return find(loading_); }

XlFonts::Character XlFonts::character(int code, const std::string& data) {
    auto font = fonts_.find(characterFont_);
    if (font == fonts_.end() || !font->second.bitmap) return Character::NoFont;
    XlGlyph glyph;
    if (!ParseXlGlyph(data, glyph)) return Character::NoBitmap;
    font->second.glyphs[code] = std::move(glyph);
    return Character::Kept;
}

const XlFont* XlFonts::find(const std::string& name) const {
    auto font = fonts_.find(name);
    return font == fonts_.end() ? nullptr : &font->second;
}

}  // namespace render
