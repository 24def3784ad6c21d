#include "render/pclxlstream.h"

#include <cctype>
#include <string>

#include "render/pclxlpage.h"
#include "render/pclxltokens.h"

namespace render {

namespace {

constexpr std::string_view kHeaderName = " HP-PCL XL";
constexpr std::size_t kMostHeaderLine = 4096;

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Passes blanks and tabs from at.
std::size_t Blanks(std::string_view s, std::size_t at) {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
    return at;
}

// Passes a word from at when it is the next thing (after blanks).
bool Word(std::string_view s, std::size_t& at, std::string_view word) {
    at = Blanks(s, at);
    if (!SameLetters(s.substr(at, word.size()), word)) return false;
    at += word.size();
    return true;
}

class XlReader {
public:
    XlReader(const StreamInput& input, Document& doc) : in_(input), doc_(doc), page_(doc) {}
    void run();

private:
    // Passes PJL and anything else up to the next stream header and past
    // its line; false at the end of the stream.
    bool findHeader(bool& bigEndian);
    // The job's tokens up to the language exit or the end of the stream;
    // false when it broke off damaged (and said so).
    bool readJob(bool bigEndian);

    StreamBytes in_;
    Document& doc_;
    XlPage page_;
};

bool XlReader::findHeader(bool& bigEndian) {
    bool lineStart = true;
    for (int c = in_.peek(); c >= 0; c = in_.peek()) {
        if (lineStart && (c == '(' || c == ')' || c == '\'') && IsPclXlHeader(in_.look(kHeaderName.size() + 1))) {
            std::string_view line = in_.look(kMostHeaderLine);
            const std::size_t end = line.find('\n');
            in_.skip(end == std::string_view::npos ? line.size() : end + 1);
            if (c != '\'') {
                bigEndian = c == '(';
                return true;
            }
            doc_.problem("a PCL XL stream in the ASCII binding is not read");
            continue;
        }
        in_.next();
        // A header begins a line, or follows the language exit (ESC %-12345X).
        lineStart = c == '\n' || c == 'X';
    }
    return false;
}

bool XlReader::readJob(bool bigEndian) {
    XlTokens tokens(in_, bigEndian);
    page_.setDataBigEndian(bigEndian);
    XlAttributes attributes, last;
    XlValue value;
    bool haveValue = false;
    int lastOperator = 0;
    for (;;) {
        XlToken t = tokens.next();
        switch (t.kind) {
        case XlToken::Kind::Value:
            value = std::move(t.value);
            haveValue = true;
            lastOperator = 0;
            break;
        case XlToken::Kind::Attribute:
            attributes[t.code] = haveValue ? std::move(value) : XlValue();
            haveValue = false;
            lastOperator = 0;
            break;
        case XlToken::Kind::Operator:
            page_.operate(t.code, attributes);
            last = std::move(attributes);
            attributes.clear();
            haveValue = false;
            lastOperator = t.code;
            break;
        case XlToken::Kind::Data: {
            XlData data(in_, t.dataLength);
            if (lastOperator) page_.data(lastOperator, last, data);
            const bool whole = data.finish();
            tokens.passed(t.dataLength);
            if (!whole) {
                doc_.problem("the PCL XL stream ends inside the data of an operator");
                return false;
            }
            lastOperator = 0;
            break;
        }
        case XlToken::Kind::Uel:
        case XlToken::Kind::End: return true;
        case XlToken::Kind::Damaged: doc_.problem(t.problem); return false;
        }
    }
}

void XlReader::run() {
    bool bigEndian = false, any = false;
    while (findHeader(bigEndian)) {
        any = true;
        // A page a job leaves open is printed when the job ends.
        page_.finish(!readJob(bigEndian));
    }
    if (!any) doc_.problem("no PCL XL stream header (\") HP-PCL XL;...\") was found: nothing drawn");
}

}  // namespace

bool IsPclXlHeader(std::string_view bytes) {
    if (bytes.size() < kHeaderName.size() + 1) return false;
    const char binding = bytes[0];
    return (binding == '(' || binding == ')' || binding == '\'') && bytes.substr(1, kHeaderName.size()) == kHeaderName;
}

bool IsPclXlEnterLanguage(std::string_view line) {
    std::size_t at = 0;
    if (!Word(line, at, "@PJL") || at == line.size() || (line[at] != ' ' && line[at] != '\t')) return false;
    if (!Word(line, at, "ENTER") || !Word(line, at, "LANGUAGE")) return false;
    if (!Word(line, at, "=") || !Word(line, at, "PCLXL")) return false;
    at = Blanks(line, at);
    return at == line.size() || line[at] == '\r' || line[at] == '\n';
}

void ReadPclXlStream(const StreamInput& input, Document& doc) { XlReader(input, doc).run(); }

}  // namespace render
