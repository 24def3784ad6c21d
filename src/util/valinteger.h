// Reading a 16-bit integer from text as the run time's Val does: an
// optional sign, then decimal digits or "$" and hexadecimal digits, and
// nothing else (no blanks).
#pragma once
#include <cstdint>
#include <string_view>

// False (value unchanged) when the text is not such a number or does not
// fit 16 bits; hexadecimal gives the 16-bit pattern ($FFFF is -1).
bool ValInteger(std::string_view text, int16_t& value);
