#include "platform/cp437spelling.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/cp437.h"

namespace platform {

namespace {

struct Spelling {
    char32_t u;
    const char* text;  // code page 437
};

// Sorted by character. Letters come from the Latin-1 block (those the code
// page lacks) and from Latin Extended-A below.
constexpr Spelling kSpellings[] = {
    // © ® ´ (typed for the apostrophe) ¾
    {0x00A9, "(C)"},
    {0x00AE, "(R)"},
    {0x00B4, "'"},
    {0x00BE, "3/4"},
    // À Á Â Ã È Ê Ë Ì Í Î Ï Ð Ò Ó Ô Õ × Ø Ù Ú Û Ý Þ ã ð õ ø ý þ
    {0x00C0, "A"},
    {0x00C1, "A"},
    {0x00C2, "A"},
    {0x00C3, "A"},
    {0x00C8, "E"},
    {0x00CA, "E"},
    {0x00CB, "E"},
    {0x00CC, "I"},
    {0x00CD, "I"},
    {0x00CE, "I"},
    {0x00CF, "I"},
    {0x00D0, "D"},
    {0x00D2, "O"},
    {0x00D3, "O"},
    {0x00D4, "O"},
    {0x00D5, "O"},
    {0x00D7, "x"},
    {0x00D8, "O"},
    {0x00D9, "U"},
    {0x00DA, "U"},
    {0x00DB, "U"},
    {0x00DD, "Y"},
    {0x00DE, "Th"},
    {0x00E3, "a"},
    {0x00F0, "d"},
    {0x00F5, "o"},
    {0x00F8, "o"},
    {0x00FD, "y"},
    {0x00FE, "th"},
    // ẞ
    {0x1E9E, "SS"},
    // spaces of other widths
    {0x2002, " "},
    {0x2003, " "},
    {0x2004, " "},
    {0x2005, " "},
    {0x2006, " "},
    {0x2007, " "},
    {0x2008, " "},
    {0x2009, " "},
    {0x200A, " "},
    // hyphens and dashes
    {0x2010, "-"},
    {0x2011, "-"},
    {0x2012, "-"},
    {0x2013, "-"},
    {0x2014, "-"},
    {0x2015, "-"},
    // ‘ ’ ‚ ‛ “ ” „ ‟
    {0x2018, "'"},
    {0x2019, "'"},
    {0x201A, "'"},
    {0x201B, "'"},
    {0x201C, "\""},
    {0x201D, "\""},
    {0x201E, "\""},
    {0x201F, "\""},
    // … narrow no-break space ‰ ′ ″ ‹ ›
    {0x2026, "..."},
    {0x202F, " "},
    {0x2030, "o/oo"},
    {0x2032, "'"},
    {0x2033, "\""},
    {0x2039, "'"},
    {0x203A, "'"},
    // € ™ minus sign
    {0x20AC, "EUR"},
    {0x2122, "(TM)"},
    {0x2212, "-"},
};

// U+0100 to U+017F: Ā ā Ă ă ... ſ. Ő ő Ű ű (Hungarian) as Ö ö Ü ü.
constexpr std::array<const char*, 128> kLatinExtendedA = {
    "A",    "a",    "A",  "a",  "A", "a", "C", "c", "C", "c",  "C", "c", "C", "c", "D", "d",  // 0100
    "D",    "d",    "E",  "e",  "E", "e", "E", "e", "E", "e",  "E", "e", "G", "g", "G", "g",  // 0110
    "G",    "g",    "G",  "g",  "H", "h", "H", "h", "I", "i",  "I", "i", "I", "i", "I", "i",  // 0120
    "I",    "i",    "IJ", "ij", "J", "j", "K", "k", "k", "L",  "l", "L", "l", "L", "l", "L",  // 0130
    "l",    "L",    "l",  "N",  "n", "N", "n", "N", "n", "'n", "N", "n", "O", "o", "O", "o",  // 0140
    "\x99", "\x94", "OE", "oe", "R", "r", "R", "r", "R", "r",  "S", "s", "S", "s", "S", "s",  // 0150
    "S",    "s",    "T",  "t",  "T", "t", "T", "t", "U", "u",  "U", "u", "U", "u", "U", "u",  // 0160
    "\x9A", "\x81", "U",  "u",  "W", "w", "Y", "y", "Y", "Z",  "z", "Z", "z", "Z", "z", "s",  // 0170
};

}  // namespace

std::string_view germanSpelling(char32_t u) {
    if (u >= 0x0100 && u <= 0x017F) return kLatinExtendedA[u - 0x0100];
    auto it = std::lower_bound(std::begin(kSpellings), std::end(kSpellings), u,
                               [](const Spelling& s, char32_t c) { return s.u < c; });
    if (it == std::end(kSpellings) || it->u != u) return {};
    return it->text;
}

bool typedInCp437(char32_t u, std::string& bytes) {
    bytes.clear();
    int own = cp437FromUnicode(u);
    if (own >= 0x20) {
        bytes += static_cast<char>(own);
        return true;
    }
    // A character the code page has only below 20h is a control code in the
    // record and on the printer: it counts as lacking.
    bytes = germanSpelling(u);
    return !bytes.empty();
}

}  // namespace platform
