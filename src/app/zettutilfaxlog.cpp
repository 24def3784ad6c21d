#include "app/zettutilfaxlog.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "config/configfile.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/programfile.h"
#include "runtime/programdir.h"
#include "util/textutil.h"

namespace {

constexpr const char* kJournalName = "FAXJOURNAL.TXT";
constexpr std::size_t kFields = 5;
// A longer line is cut: the batch writes lines of a few hundred bytes.
constexpr std::size_t kMostLineBytes = 4096;
// A column is not widened further for one long entry.
constexpr std::size_t kMostColumnWidth = 40;

using Widths = std::array<std::size_t, kFields - 1>;
const std::array<const char*, kFields> kHeading = {"when", "number", "fax file", "way", "result"};

int Fail(std::ostream& err, const std::string& message) {
    err << "zettutil: " << message << '\n';
    return 2;
}

// Length of the UTF-8 sequence that starts at s[i], 0 when none does
// (a stray or cut continuation byte, an overlong form, a surrogate).
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    if (n == 3 && ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0))) return 0;
    if (n == 4 && ((c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) return 0;
    return n;
}

// C1 control characters (U+0080 to U+009F) steer terminals too.
bool IsC1Control(std::string_view sequence) {
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) < 0xA0;
}

// The text as it may reach a terminal: UTF-8 kept, control characters and
// bytes that are no UTF-8 as '?'. width counts the characters.
std::string Shown(std::string_view s, std::size_t* width = nullptr) {
    std::string shown;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++chars) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            shown += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
            ++i;
        } else if (std::size_t n = SequenceLength(s, i)) {
            if (IsC1Control(s.substr(i, n))) shown += '?';
            else shown.append(s.substr(i, n));
            i += n;
        } else {
            shown += '?';
            ++i;
        }
    }
    if (width) *width = chars;
    return shown;
}

// The next line without its end (LF or CR LF), cut at kMostLineBytes;
// false at the end of the journal.
bool NextLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    for (int c; (c = buf->sbumpc()) != std::char_traits<char>::eof();) {
        any = true;
        if (c == '\n') break;
        if (line.size() < kMostLineBytes) line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
        std::size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
        if (tab == std::string_view::npos) return fields;
        at = tab + 1;
    }
}

void Widen(Widths& widths, const std::vector<std::string_view>& fields) {
    for (std::size_t i = 0; i + 1 < kFields; ++i) {
        std::size_t w = 0;
        Shown(fields[i], &w);
        widths[i] = std::max(widths[i], std::min(w, kMostColumnWidth));
    }
}

// One entry in columns; a line of another form as it stands.
void WriteRow(const std::vector<std::string_view>& fields, const Widths& widths, std::ostream& out) {
    if (fields.size() != kFields) {
        for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? "  " : "") << Shown(fields[i]);
        out << '\n';
        return;
    }
    for (std::size_t i = 0; i + 1 < kFields; ++i) {
        std::size_t w = 0;
        out << Shown(fields[i], &w) << std::string(widths[i] - std::min(w, widths[i]) + 2, ' ');
    }
    out << Shown(fields[kFields - 1]) << '\n';
}

// The folder whose journal is read: the fax directory named by the
// folder's ZETT.CFG, else the folder itself. unnamed tells that a
// ZETT.CFG is there and names no fax directory.
std::string JournalFolder(const std::string& folder, bool& unnamed) {
    unnamed = false;
    const std::string config = platform::nativePath(folder + "ZETT.CFG");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(config, ec)) return folder;
    std::ifstream f(config, std::ios::binary);
    ConfigRecordLayout record{};
    if (!f.read(reinterpret_cast<char*>(&record), sizeof record) || f.peek() != EOF) return folder;
    const std::string faxDir = record.FaxDir.str();
    unnamed = faxDir.empty();
    return faxDir.empty() ? folder : AddBackslash(faxDir);
}

std::string ParseFolder(const std::vector<std::string>& args, std::string& folder) {
    bool have = false;
    for (const std::string& a : args) {
        if (a.size() > 1 && a[0] == '-') return "unknown option '" + a + "'";
        if (a.empty()) return "the folder name is empty";
        if (have) return "more than one folder given";
        folder = a.back() == '/' ? a : a + '/';
        have = true;
    }
    return {};
}

}  // namespace

int RunFaxlogCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string folder;
    if (std::string problem = ParseFolder(args, folder); !problem.empty())
        return Fail(err, problem + " (see zettutil --help)");
    if (folder.empty()) {
        ProgramFolderChoice c = ChooseProgramFolder(platform::executablePath(), false);
        if (!c.problem.empty()) return Fail(err, c.problem);
        folder = c.folder;
    }
    if (!platform::readableDirectory(folder)) return Fail(err, Shown(folder) + " is not a readable folder");

    bool unnamed = false;
    std::string journalFolder = platform::nativePath(JournalFolder(folder, unnamed));
    if (!journalFolder.empty() && journalFolder.back() != '/') journalFolder += '/';
    const std::string path = platform::nativePath(journalFolder + kJournalName);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        err << "zettutil: no fax journal in " << Shown(journalFolder) << " yet (the fax batch writes " << kJournalName
            << " at its first attempt)";
        if (unnamed) err << "; ZETT.CFG names no fax directory, so the batch runs in the folder zett was started in";
        err << '\n';
        return 0;
    }
    if (!std::filesystem::is_regular_file(path, ec)) return Fail(err, Shown(path) + " is not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(err, Shown(path) + " cannot be read");

    const std::vector<std::string_view> heading(kHeading.begin(), kHeading.end());
    Widths widths{};
    Widen(widths, heading);
    std::string line;
    while (NextLine(in, line)) {
        std::vector<std::string_view> fields = Fields(line);
        if (fields.size() == kFields) Widen(widths, fields);
    }
    in.clear();
    in.seekg(0);
    WriteRow(heading, widths, out);
    while (NextLine(in, line))
        if (!line.empty()) WriteRow(Fields(line), widths, out);
    if (!out.flush()) return Fail(err, "the output cannot be written");
    return 0;
}
