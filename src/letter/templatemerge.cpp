#include "letter/templatemerge.h"

#include <algorithm>

#include "config/configfile.h"
#include "platform/files.h"
#include "print/logoprint.h"
#include "print/printer.h"
#include "runtime/programdir.h"
#include "tui/boxes.h"
#include "util/dates.h"
#include "util/textutil.h"
#include "util/valinteger.h"

namespace {

constexpr std::size_t kMaxLine = 255;
constexpr int kTextSlots = 70;
// A value may hold "#" and so bring in further placeholders; one that
// reproduces itself would loop for ever. No real line needs this many passes.
constexpr int kMaxPasses = 1000;

std::string TemplateName(uint8_t kind) { return ProgramFile("ZETT" + std::to_string(kind) + ".TXT"); }

// The value of a fixed placeholder name; false for any other name.
bool FixedValue(const std::string& name, const LetterRecord& letter, std::string& value) {
    const ConfigRecordLayout& c = ConfigRecord;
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
// letter without text) leaves no blanks behind for the next one. After the
// first write that fails nothing more is written; status() tells it.
class LineOutput {
public:
    void margin() {
        if (marginDone_ || !status_.isOk()) return;
        status_ = OutputFile.write(std::string(ConfigRecord.LeftMargin, ' '));
        marginDone_ = true;
    }
    void line(std::string_view text) {
        margin();
        if (status_.isOk()) status_ = OutputFile.writeLine(text);
        marginDone_ = false;
    }
    const platform::Status& status() const { return status_; }

private:
    bool marginDone_ = false;
    platform::Status status_;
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

void PlaceLogo(const std::string& name, bool toFax, LineOutput& out) {
    if (toFax) {
        ErrorBox("Grafikeinbindung nur beim Ausdruck m\x94glich!");
        return;
    }
    LogoArguments args = ReadLogoArguments(name);
    out.margin();  // the logo starts where the line's text would
    LogoPrint(args.file, args.xPercent, args.yPercent);
}

platform::Status ProcessLine(std::string line, const LetterRecord& letter, bool toFax) {
    LineOutput out;
    if (ConfigRecord.BlockCharMode == 2) AdaptBlockChars(line);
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
        if (name.starts_with("LOGO")) PlaceLogo(name, toFax, out);
        std::string value;
        if (FixedValue(name, letter, value)) SubstituteAt(line, value, p1 + 1);
        if (name.starts_with("ZEILE")) {
            ExpandText(line, p1 + 1, letter, out);
            return out.status();
        }
        if (name.empty()) break;  // "##" leaves the rest of the line as it is
    }
    out.line(line);
    return out.status();
}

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

platform::Status MergeTemplate(const LetterRecord& letter, bool toFax) {
    platform::Status status;
    if (letter.kind != 6)
        for (int i = 0; i < ConfigRecord.TopLines && status.isOk(); ++i) status = OutputFile.writeLine("");
    if (!status.isOk()) return status;
    platform::TextFile tpl(TemplateName(letter.kind));
    if (status = tpl.reset(); !status.isOk()) return status;
    for (;;) {
        bool atEnd = true;
        // A write error of the last line ends the letter.
        if (status = tpl.eof(atEnd); !status.isOk() || atEnd) break;
        std::string line;
        if (status = tpl.readLine(line); !status.isOk()) break;
        if (status = ProcessLine(std::move(line), letter, toFax); !status.isOk()) break;
    }
    (void)tpl.close();  // an error closing the template is of no use to anyone
    return status;
}
