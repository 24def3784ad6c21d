// Fonts a PCL XL stream downloads: the font header (bitmap or scalable,
// the bitmap resolution) and its characters' bitmaps.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace render {

// One character of a bitmap font: width x height dots, rows of
// (width + 7) / 8 bytes, leftmost dot in bit 7; its top left corner lies
// left dots right of and top dots above the reference point.
struct XlGlyph {
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> bits;
    bool dot(int32_t x, int32_t y) const {
        return (bits[static_cast<std::size_t>(y) * static_cast<std::size_t>((width + 7) / 8) +
                     static_cast<std::size_t>(x / 8)] >>
                (7 - x % 8)) &
               1;
    }
};

struct XlFont {
    std::string header;  // the header's bytes as they came
    bool bitmap = false;
    int resolutionX = 300, resolutionY = 300;
    std::map<int, XlGlyph> glyphs;
};

// The fonts a session has downloaded, by name, and the one being loaded.
class XlFonts {
public:
    // The most bytes a font header or character may have.
    static constexpr std::size_t kMostBytes = 1 << 20;

    // BeginFontHeader: a new font of that name takes the place of any old one.
    void beginHeader(const std::string& name);
    // ReadFontHeader's data; false when the header grows beyond kMostBytes.
    bool headerData(const std::string& bytes);
    // EndFontHeader: the header is read; false when it is too short to be one.
    bool endHeader();
    // The font whose header was read last, or null.
    const XlFont* loaded() const;
    // BeginChar: the font that the characters that follow belong to.
    void beginCharacters(const std::string& name) { characterFont_ = name; }
    // ReadChar's data for one character code: kept when its font is a
    // bitmap font and the data a bitmap character.
    enum class Character { Kept, NoBitmap, NoFont };
    Character character(int code, const std::string& data);
    void remove(const std::string& name) { fonts_.erase(name); }
    // The font of that name, or null.
    const XlFont* find(const std::string& name) const;

private:
    std::map<std::string, XlFont> fonts_;
    std::string loading_, characterFont_;
};

// Reads the font header's kind and resolution; false when the header is
// too short to be one.
bool ParseXlFontHeader(XlFont& font);
// The bitmap character in a character's data; false when the data is no
// bitmap character (a scalable one, or damaged).
bool ParseXlGlyph(const std::string& data, XlGlyph& glyph);

}  // namespace render
