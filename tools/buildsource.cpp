/*
 * Reads builder sources and writes builder outputs. ReadWholeFile supplies raw bytes, SplitSource
 * cuts them into numbered lines and converts each to code page 437, and WriteFilesAtomically
 * stores the results. Faults along the way are thrown as BuildError, with the line number where
 * there is one and 0 otherwise.
 */
#include "buildsource.h"

#include <fstream>
#include <sstream>

#include "platform/atomicfile.h"
#include "platform/cp437.h"

namespace builders {

// what() carries the "line N: " prefix for numbers above 0, while detail() holds the bare message.
BuildError::BuildError(int line, const std::string& message)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message),
      line_(line),
      detail_(message) {}

namespace {

// Decodes one UTF-8 sequence at text[i]; -1 for a broken one.
long DecodeUtf8(std::string_view text, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
    if (extra < 0) return -1;
    // The mask keeps the lead byte's payload: 5 bits with one following byte, 4 with two, 3 with
    // three. C3h BCh gives 3, then 3 * 64 + 3Ch = FCh, the letter ü.
    long u = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return -1;
        u = (u << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    return u;
}

// The code page 437 form of one UTF-8 line. Every character must have a
// code page 437 glyph (arrows and the other glyphs below 20h included);
// control characters are refused.
std::string ConvertLine(std::string_view utf8, int number) {
    std::string out;
    std::size_t i = 0;
    // Columns count characters, not bytes, so the number in a message matches what an editor shows
    // after an umlaut.
    for (int col = 1; i < utf8.size(); ++col) {
        long u = DecodeUtf8(utf8, i);
        if (u < 0) throw BuildError(number, "column " + std::to_string(col) + ": not valid UTF-8");
        // Tests the Unicode value, not the converted byte: an arrow has a code point far above 20h
        // and passes, though its code page byte lies below.
        if (u < 0x20) throw BuildError(number, "column " + std::to_string(col) + ": control character (a tab?)");
        int b = platform::cp437FromUnicode(static_cast<char32_t>(u));
        if (b < 0) throw BuildError(number, "column " + std::to_string(col) + ": character not in code page 437");
        out += static_cast<char>(b);
    }
    return out;
}

}  // namespace

std::vector<SourceLine> SplitSource(std::string_view utf8) {
    std::vector<SourceLine> lines;
    int number = 0;
    std::size_t start = 0;
    while (start < utf8.size()) {
        std::size_t end = utf8.find('\n', start);
        // The last line needs no line feed, and a final line feed adds no empty line: "a\n" and
        // "a" both give one line, an empty source none.
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        lines.push_back({number, ConvertLine(line, number)});
        start = end + 1;
    }
    return lines;
}

std::string TrimBlanksRight(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BuildError(0, "cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw BuildError(0, "cannot read " + path);
    return ss.str();
}

void WriteFilesAtomically(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [path, bytes] : files) {
        // A code of 0 means success. The new content goes to a neighbour named path.new first.
        if (uint16_t code = platform::replaceFile(path, path + ".new", bytes).code())
            throw BuildError(0, "cannot write " + path + " (DOS error " + std::to_string(code) + ")");
    }
}

}  // namespace builders
