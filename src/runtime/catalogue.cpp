#include "runtime/catalogue.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "runtime/programdir.h"
#include "platform/files.h"

CharSet AnswerKeys{'J', 'N'};
CharSet YesKeys{'J'};
CharSet NoKeys{'N'};

namespace {

constexpr int kMaxMessage = 1500;
constexpr std::size_t kMaxFileSize = 65535;  // one memory block of the original

std::string text;
std::vector<uint16_t> index;  // 1-based positions, 0 = none
bool loaded = false;

// Reads the number in front of the first ">" among the first 10
// characters of the line at p (0-based). Blanks in front are allowed.
bool ParseNumber(std::size_t p, long& number) {
    std::string field;
    while (field.size() < 10 && p < text.size() && text[p] != '>') field += text[p++];
    std::size_t b = field.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    const char* first = field.data() + b;
    const char* last = field.data() + field.size();
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, number);
    return ec == std::errc() && ptr == last;
}

void FreeCatalogue() {
    text.clear();
    index.clear();
    loaded = false;
}

void BuildIndex() {
    index.assign(kMaxMessage + 1, 0);
    long m = 0;
    for (std::size_t p = 0; p < text.size(); ++p) {
        if (p != 0 && text[p - 1] != '\n') continue;
        if (text[p] == '[') continue;
        if (ParseNumber(p, m)) {
            if (m >= 0 && m <= kMaxMessage) index[static_cast<std::size_t>(m)] = static_cast<uint16_t>(p + 1);
        } else {
            m = 0;
        }
        if (m > kMaxMessage || m < 0) break;
    }
}

}  // namespace

bool LoadCatalogue(std::string_view baseName) {
    // The old catalogue goes; the answer keys stay until a load succeeds.
    FreeCatalogue();
    platform::DosFile f(ProgramFile(std::string(baseName.substr(0, 12)) + ".MSG"));
    if (!f.resetReadOnly(1).isOk()) return false;
    int64_t size = 0;
    if (!f.fileSize(size).isOk() || size > static_cast<int64_t>(kMaxFileSize)) return false;  // closed by f
    std::string buf(static_cast<std::size_t>(size), '\0');
    uint32_t got = 0;
    platform::Status status = f.blockRead(buf.data(), static_cast<uint32_t>(size), &got);
    status.update(f.close());
    if (!status.isOk() || got != size) return false;
    text = std::move(buf);
    BuildIndex();
    loaded = true;
    KeySetFromMessage(900, YesKeys);
    KeySetFromMessage(901, NoKeys);
    KeySetFromMessage(902, AnswerKeys);
    return true;
}

std::string Message(int n) {
    if (!loaded || n < 1 || n > kMaxMessage || index[static_cast<std::size_t>(n)] == 0) return {};
    std::string line;
    for (std::size_t p = index[static_cast<std::size_t>(n)] - 1; p < text.size() && text[p] != '\r'; ++p) {
        if (line.size() < 255) line += text[p];
    }
    // Up to and including the first ">"; a line without one keeps all of it.
    std::size_t gt = line.find('>');
    if (gt != std::string::npos) line.erase(0, gt + 1);
    for (char& c : line) {
        if (c == '\x01') c = '\x1A';
        else if (c == '\x02') c = ' ';
    }
    return line;
}

void KeySetFromMessage(int n, CharSet& set) {
    set.clear();
    for (char c : Message(n))
        if (c != ' ') set.add(static_cast<uint8_t>(c));
}

void ResetCatalogue() {
    FreeCatalogue();
    AnswerKeys = CharSet{'J', 'N'};
    YesKeys = CharSet{'J'};
    NoKeys = CharSet{'N'};
}
