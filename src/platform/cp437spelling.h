// Characters that code page 437 lacks, written the way a German office
// writes them without the sign: € as EUR, „ “ ” as ", ‚ ‘ ’ as ', – — as -,
// … as ..., ‰ as o/oo, ẞ as SS, a letter with an accent the code page lacks
// as its plain letter (Ő and Ű as Ö and Ü, Œ as OE). Typed text and imported
// cards go through here, so that no character is dropped silently: it is
// either written so or refused.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// The spelling of u in code page 437 characters (all of them 32 to 255);
// empty when there is none. Characters the code page has need none and
// have none here.
std::string_view germanSpelling(char32_t u);

// The code page 437 characters that stand for u when it is typed: its own
// byte when the code page has it as a character (32 to 255), else its
// spelling. False, with bytes empty, when there is neither: a character
// the code page holds only as a control glyph (☺, ♪, §), one of another
// script, an emoji.
bool typedInCp437(char32_t u, std::string& bytes);

}  // namespace platform
