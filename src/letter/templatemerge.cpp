#include "letter/templatemerge.h"

#include <algorithm>

#include "platform/files.h"
#include "util/dates.h"
#include "util/textutil.h"
#include "util/valinteger.h"

namespace {

constexpr std::size_t kMaxLine = 255;
constexpr int kTextSlots = 70;
// A value may hold "#" and so bring in further placeholders; one that
// reproduces itself would loop for ever. No real line needs this many passes.
constexpr int kMaxPasses = 1000;

// What the lines of one merge share.
struct Merge {
    const LetterRecord& letter;
    const ConfigRecordLayout& config;
    TextChannel& text;
    LetterPrinter* printer;
    const std::function<void()>& logoInFax;
    MergeResult& result;
};

// The value of a fixed placeholder name; false for any other name.
bool FixedValue(const std::string& name, const Merge& m, std::string& value) {
    const ConfigRecordLayout& c = m.config;
    const LetterRecord& letter = m.letter;
    if (name == "ABSFIRMA") value = c.SenderCompany.str();
    else if (name == "ABSNAME") value = c.SenderName.str();
    else if (name == "ABSSTRASSE") value = c.SenderStreet.str();
    else if (name == "ABSORT") value = c.SenderCity.str();
    else if (name == "ABSTELEFON") value = c.SenderPhone.str();
    else if (name == "ABSFAX") value = c.SenderFax.str();
    else if (name == "EMPFAENGER") value = letter.recipient.str();
    else if (name == "ZHD") value = letter.attention.str();
    else if (name == "STRASSE") value = letter.street.str();
    else if (name == "ORT") value = letter.city.str();
    else if (name == "SEITEN") value = letter.pages.str();
    else if (name == "DATUM") value = FormatDate("DD.mm.YYYY", letter.date.get());
    else if (name == "TELEFON") value = letter.phone.str();
    else if (name == "TELEFAX") value = letter.fax.str();
    else return false;
    return true;
}

void AdaptBlockChars(std::string& line) {
    for (char& ch : line) {
        auto u = static_cast<uint8_t>(ch);
        if (u == 0xB1) ch = static_cast<char>(0xDE);
        else if (u == 0xDB || u == 0xDC || u == 0xDF) ch = ' ';
    }
}

// Writes one template line. The margin goes out in front of the first
// thing written for the line, so a line that writes nothing (ZEILE of a
// letter without text) leaves no blanks behind for the next one.
class LineOutput {
public:
    explicit LineOutput(const Merge& m) : m_(m) {}
    void margin() {
        if (marginDone_) return;
        m_.text.write(std::string(m_.config.LeftMargin, ' '));
        marginDone_ = true;
    }
    void line(std::string_view text) {
        margin();
        m_.text.line(text);
        marginDone_ = false;
    }

private:
    const Merge& m_;
    bool marginDone_ = false;
};

// The number of the last text slot that is not empty once trimmed; 0 if none.
int LastTextSlot(const LetterRecord& letter) {
    for (int i = kTextSlots; i >= 1; --i)
        if (!Trim(letter.lines[i - 1].str()).empty()) return i;
    return 0;
}

void ExpandText(const std::string& line, std::size_t column, const LetterRecord& letter, LineOutput& out) {
    int n = LastTextSlot(letter);
    for (int i = 1; i <= n; ++i) {
        std::string copy = line;
        SubstituteAt(copy, letter.lines[i - 1].str(), column);
        out.line(copy);
    }
}

void PlaceLogo(const std::string& name, const Merge& m, LineOutput& out) {
    if (!m.printer) {
        ++m.result.logosInFax;
        if (m.logoInFax) m.logoInFax();
        return;
    }
    LogoArguments args = ReadLogoArguments(name);
    out.margin();  // the logo starts where the line's text would
    m.result.logos.push_back(m.printer->printLogo(args.file, args.xPercent, args.yPercent));
}

void ProcessLine(std::string line, const Merge& m) {
    LineOutput out(m);
    if (m.config.BlockCharMode == 2) AdaptBlockChars(line);
    std::string name;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        name.clear();
        std::size_t p1 = line.find('#');
        if (p1 == std::string::npos) break;
        line[p1] = ' ';
        std::size_t p2 = line.find('#');
        if (p2 == std::string::npos) break;  // a lone "#" only becomes a blank
        name = line.substr(p1 + 1, p2 - p1 - 1);
        std::fill(line.begin() + static_cast<std::ptrdiff_t>(p1), line.begin() + static_cast<std::ptrdiff_t>(p2) + 1,
                  ' ');
        if (name.starts_with("LOGO")) PlaceLogo(name, m, out);
        std::string value;
        if (FixedValue(name, m, value)) SubstituteAt(line, value, p1 + 1);
        if (name.starts_with("ZEILE")) {
            ExpandText(line, p1 + 1, m.letter, out);
            return;
        }
        if (name.empty()) break;  // "##" leaves the rest of the line as it is
    }
    out.line(line);
}

// The lines of a template file, read through the program's text file.
class TemplateLines {
public:
    explicit TemplateLines(const std::string& name) : file_(name) {}
    platform::Status open() { return file_.reset(); }
    // The next line into line; false at the end or when it cannot be read
    // (status then tells why).
    bool next(std::string& line, platform::Status& status) {
        bool atEnd = true;
        status = file_.eof(atEnd);
        if (!status.isOk() || atEnd) return false;
        status = file_.readLine(line);
        return status.isOk();
    }
    // An error closing the template is of no use to anyone.
    void close() { (void)file_.close(); }

private:
    platform::TextFile file_;
};

}  // namespace

void SubstituteAt(std::string& line, std::string_view value, std::size_t column) {
    if (value.empty() || column < 1 || column > kMaxLine) return;
    std::size_t end = std::min(column - 1 + value.size(), kMaxLine);
    if (line.size() < end) line.resize(end, ' ');
    line.replace(column - 1, end - (column - 1), value.substr(0, end - (column - 1)));
}

LogoArguments ReadLogoArguments(std::string_view name) {
    LogoArguments args;
    std::string_view rest = name.substr(std::min<std::size_t>(5, name.size()));
    std::size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
        args.file = std::string(rest.substr(0, std::min<std::size_t>(slash, 64)));
        rest.remove_prefix(slash + 1);
    }
    std::string_view first;
    slash = rest.find('/');
    if (slash != std::string_view::npos) {
        first = rest.substr(0, std::min<std::size_t>(slash, 12));
        rest.remove_prefix(slash + 1);
    }
    if (!ValInteger(first, args.xPercent)) args.xPercent = 0;
    if (!ValInteger(rest, args.yPercent)) args.yPercent = 0;
    return args;
}

MergeResult MergeTemplate(const LetterRecord& letter, const ConfigRecordLayout& config, const ProgramFolders& folders,
                          TextChannel& text, LetterPrinter* printer, const std::function<void()>& logoInFax) {
    MergeResult result;
    const Merge m{letter, config, text, printer, logoInFax, result};
    if (letter.kind != 6)
        for (int i = 0; i < config.TopLines; ++i) text.line("");
    if (!text.failed()) {
        TemplateLines tpl(folders.file("ZETT" + std::to_string(letter.kind) + ".TXT"));
        result.templateRead = tpl.open();
        if (result.templateRead.isOk()) {
            std::string line;
            // A failed write ends the letter after its line.
            while (!text.failed() && tpl.next(line, result.templateRead)) ProcessLine(std::move(line), m);
            tpl.close();
        }
    }
    result.written = text.status();
    return result;
}
