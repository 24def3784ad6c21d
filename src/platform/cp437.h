// Code page 437 and Unicode: the program's texts are code page 437 bytes;
// the terminal and the companion command's output are UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The Unicode look-alike of a code page 437 character as shown on screen
// (codes below 20h are the PC's glyphs: ☺ ☻ ♥ ...).
char32_t cp437Glyph(uint8_t c);
// Code page 437 byte for a Unicode character; -1 when the code page lacks it.
int cp437FromUnicode(char32_t u);
// Text conversion; control characters stay control characters.
std::string cp437ToUtf8(std::string_view text);
// Characters the code page lacks are dropped.
std::string utf8ToCp437(std::string_view text);
// One character as UTF-8 bytes.
std::string utf8Encode(char32_t u);

}  // namespace platform
