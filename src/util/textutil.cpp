/*
 * Trims and upper-cases code page 437 texts, splits paths and selects drives. Characters are
 * compared as unsigned bytes where codes from 128 up matter, since a plain char may be negative
 * there. UpperCase works through UpperChar, which sends the upper half of the code page through
 * the caseMap pointer, and Trim leaves the right end to TrimRight. DirectoryOf and AddBackslash
 * fit together: the directory of a path can be given a separator again without doubling one.
 */
#include "util/textutil.h"

#include <array>
#include <cstdint>

#include "platform/drives.h"

namespace {

// Upper case of code page 437 characters 80h..A5h; above A5h nothing changes.
constexpr std::array<uint8_t, 0x26> kUpperTable = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80,  // 80..87
    0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F,  // 88..8F
    0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55,  // 90..97
    0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 98..9F
    0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,              // A0..A5
};

// Needs c from 80h up, which UpperChar ensures; a smaller code would index before the table. 84h
// reads entry 4 and gives 8Eh.
uint8_t BuiltInCaseMap(uint8_t c) { return c <= 0xA5 ? kUpperTable[c - 0x80] : c; }

// Linux offers no country case-map routine, so the built-in table serves.
uint8_t (*caseMap)(uint8_t) = BuiltInCaseMap;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void InitTextUtil() { caseMap = BuiltInCaseMap; }

// The cast keeps umlauts: as a signed char, 84h would be negative and count as a code below 32.
std::string TrimRight(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && static_cast<uint8_t>(s[n - 1]) <= 32) --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && static_cast<uint8_t>(s[b]) <= 32) ++b;
    return TrimRight(s.substr(b));
}

std::string TrimSpaces(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

char UpperChar(char ch) {
    uint8_t c = static_cast<uint8_t>(ch);
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
    if (c >= 128) return static_cast<char>(caseMap(c));
    return ch;
}

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = UpperChar(c);
    return r;
}

std::string DirectoryOf(std::string_view path) {
    std::size_t i = path.size();
    while (i > 0 && path[i - 1] != ':' && !IsSeparator(path[i - 1])) --i;
    if (i == 0) return {};
    // A lone separator or colon is the whole directory. Returning here also keeps path[i - 2]
    // below inside the text.
    if (i == 1) return std::string(path.substr(0, 1));
    if (IsSeparator(path[i - 1])) {
        // The root of a drive keeps its separator, because "C:" alone means the drive's current
        // directory. "C:\ZETT\PROG.EXE" loses it and gives "C:\ZETT".
        if (path[i - 2] == ':') return std::string(path.substr(0, i));
        return std::string(path.substr(0, i - 1));
    }
    return std::string(path.substr(0, i));  // a colon
}

std::string AddBackslash(std::string_view path) {
    if (path.empty() || path.back() == ':' || IsSeparator(path.back())) return std::string(path);
    // A path written with "/" keeps its style; DOS paths get a backslash.
    char sep = path.find('/') != std::string_view::npos && path.find('\\') == std::string_view::npos ? '/' : '\\';
    return std::string(path) + sep;
}

char CurrentDrive() { return static_cast<char>('A' + platform::currentDrive()); }

void SelectDrive(char letter) {
    uint8_t c = static_cast<uint8_t>(letter);
    if (c > 'z') return;
    if (c >= 'a') c = static_cast<uint8_t>(c - 32);
    // Drives count from 0, so 'c' becomes 'C' and then 2.
    platform::selectDrive(static_cast<uint8_t>(c - 'A'));
}
