#include "render/pjl.h"

#include <cctype>

namespace render {

namespace {

constexpr std::size_t kLongestLine = 4096;

bool StartsPjl(StreamBytes& in) {
    std::string_view four = in.look(4);
    if (four.size() < 4 || four[0] != '@') return false;
    for (std::size_t i = 1; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(four[i])) != "@PJL"[i]) return false;
    return true;
}

// The words of a line, upper case, split at blanks and '='.
std::string Normalised(std::string_view line) {
    std::string s;
    for (char c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isspace(u) || c == '=') {
            if (!s.empty() && s.back() != ' ') s += ' ';
        } else {
            s += static_cast<char>(std::toupper(u));
        }
    }
    if (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

std::string PjlEnteredLanguage(std::string_view line) {
    const std::string words = Normalised(line);
    const std::string_view prefix = "@PJL ENTER LANGUAGE ";
    if (words.compare(0, prefix.size(), prefix) != 0) return {};
    return words.substr(prefix.size());
}

std::string SkipPjlLines(StreamBytes& in) {
    while (true) {
        while (in.peek() == '\r' || in.peek() == '\n') in.next();
        if (!StartsPjl(in)) return {};
        std::string line;
        // A line is kept up to a length no PJL command needs; the rest of
        // an endless one is passed over all the same.
        for (int c = in.next(); c >= 0 && c != '\n'; c = in.next())
            if (line.size() < kLongestLine) line += static_cast<char>(c);
        std::string language = PjlEnteredLanguage(line);
        if (!language.empty()) return language;
    }
}

bool SkipToUniversalExit(StreamBytes& in) {
    for (int c = in.next(); c >= 0; c = in.next()) {
        if (c != 0x1B) continue;
        if (in.look(kUniversalExit.size() - 1) == kUniversalExit.substr(1)) {
            in.skip(kUniversalExit.size() - 1);
            return true;
        }
    }
    return false;
}

}  // namespace render
