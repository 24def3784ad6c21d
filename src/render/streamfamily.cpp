#include "render/streamfamily.h"

#include "render/dotmatrixstream.h"
#include "render/pclstream.h"
#include "render/pclxlstream.h"

namespace render {

std::optional<StreamFamily> StreamFamilyNamed(std::string_view name) {
    if (name == "escp") return StreamFamily::Escp;
    if (name == "ibm") return StreamFamily::Ibm;
    if (name == "pcl") return StreamFamily::Pcl;
    if (name == "pclxl") return StreamFamily::PclXl;
    return std::nullopt;
}

namespace {

constexpr std::size_t kMostPjlLine = 256;

// The PJL line that enters PCL XL, or a PCL XL stream header, begins with
// the byte b just passed.
bool PclXlAhead(int b, StreamBytes& in) {
    if (b != '@' && b != '(' && b != ')' && b != '\'') return false;
    std::string line(1, static_cast<char>(b));
    line += in.look(kMostPjlLine);
    if (b != '@') return IsPclXlHeader(line);
    return IsPclXlEnterLanguage(line.substr(0, line.find('\n')));
}

}  // namespace

// The first command that only one family has decides: graphics data can
// hold any bytes, but it always comes after the command that announces it.
std::optional<StreamFamily> FamilyOfStream(const StreamInput& input) {
    StreamBytes in(input);
    bool lineStart = true;
    while (!in.atEnd()) {
        const int b = in.next();
        if (lineStart && PclXlAhead(b, in)) return StreamFamily::PclXl;
        // A line begins after a line feed, and after the language exit
        // (ESC %-12345X) that PJL follows.
        lineStart = b == '\n' || b == 'X';
        if (b != 0x1B) continue;
        // The bytes after ESC, looked at without passing them: any may
        // begin the next command.
        std::string_view after = in.look(3);
        if (after.size() < 2) break;
        const int c = static_cast<uint8_t>(after[0]), d = static_cast<uint8_t>(after[1]);
        const int e = after.size() > 2 ? static_cast<uint8_t>(after[2]) : -1;
        // ESC/P 2: ESC ( and a letter, then the length of its data in two
        // binary bytes; PCL follows the group letter with a value or a
        // command letter.
        if (c == '(' && ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z')) && e >= 0 && e < 0x20)
            return StreamFamily::Escp;
        // PCL: a parameterised sequence whose group is a lower case letter
        // (ESC * b, ESC & l, ESC ( s) or a symbol set (ESC ( 1 0 U); the
        // dot-matrix languages follow ESC *, ESC & and ESC ( with binary bytes.
        bool pclGroup = d >= 0x60 && d <= 0x7E;
        if ((c == '*' || c == '&' || c == '(' || c == ')') && (pclGroup || (c == '(' && d >= '0' && d <= '9')))
            return StreamFamily::Pcl;
        if ((c == '*' && (d <= 40 || (d >= 71 && d <= 73))) || (c == 't' && d <= 3) || (c == '.' && d <= 2))
            return StreamFamily::Escp;
        if (c == 'Z') return StreamFamily::Ibm;
    }
    return std::nullopt;
}

void ReadPrinterStream(const StreamInput& input, StreamFamily family, Document& doc) {
    if (family == StreamFamily::PclXl) ReadPclXlStream(input, doc);
    else if (family == StreamFamily::Pcl) ReadPclStream(input, doc);
    else ReadDotMatrixStream(input, family == StreamFamily::Ibm, doc);
    doc.finish();
}

Document ReadPrinterStream(std::string_view bytes, StreamFamily family) {
    Document doc;
    ReadPrinterStream({bytes, nullptr}, family, doc);
    return doc;
}

}  // namespace render
