#include "cardfile/cardexport.h"

#include <cstdio>
#include <string>
#include <vector>

#include "letter/dates.h"
#include "platform/cp437.h"

namespace {

std::string Utf8(const std::string& cp437) { return platform::cp437ToUtf8(cp437); }

// A date that is no day number of the calendar (a damaged card) shows as no date.
std::string DateField(const LetterRecord& r) {
    int32_t n = r.date.get();
    if (n < 0 || n > DayNumberOf(31, 12, 3999)) n = BadDate;
    return FormatDate("DD.mm.YYYY", n);
}

std::vector<std::string> TextLines(const LetterRecord& r) {
    std::vector<std::string> lines;
    for (const auto& field : r.lines) {
        std::string s = field.str();
        s.erase(s.find_last_not_of(' ') + 1);
        lines.push_back(Utf8(s));
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Calls fn(position, record) for every readable card.
template <typename Fn>
void ForEachCard(CardReader& reader, std::ostream& warnings, Fn&& fn) {
    LetterRecord record;
    const std::vector<IndexEntry>& entries = reader.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        int32_t n = entries[i].recordNumber.get();
        if (!reader.readRecord(n, record)) {
            warnings << "zettutil: card " << i + 1 << ": record " << n << " cannot be read, left out\n";
            continue;
        }
        fn(static_cast<int>(i + 1), record);
    }
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

std::string CsvField(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

struct Fields {
    const char* name;
    std::string value;
};

std::vector<Fields> TextFields(const LetterRecord& r) {
    return {{"recipient", Utf8(r.recipient.str())}, {"attention", Utf8(r.attention.str())},
            {"street", Utf8(r.street.str())},       {"city", Utf8(r.city.str())},
            {"fax", Utf8(r.fax.str())},             {"phone", Utf8(r.phone.str())},
            {"pages", Utf8(r.pages.str())}};
}

void WriteJsonCard(std::ostream& out, int position, const LetterRecord& r) {
    out << "{\"position\": " << position << ", \"date\": " << JsonString(DateField(r)) << ", \"kind\": " << int(r.kind);
    for (const Fields& f : TextFields(r)) out << ", \"" << f.name << "\": " << JsonString(f.value);
    out << ", \"lines\": [";
    std::vector<std::string> lines = TextLines(r);
    for (std::size_t i = 0; i < lines.size(); ++i) out << (i ? ", " : "") << JsonString(lines[i]);
    out << "]}";
}

void WriteCsvCard(std::ostream& out, int position, const LetterRecord& r) {
    out << position << ',' << CsvField(DateField(r)) << ',' << int(r.kind);
    for (const Fields& f : TextFields(r)) out << ',' << CsvField(f.value);
    std::string joined;
    std::vector<std::string> lines = TextLines(r);
    for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
    out << ',' << CsvField(joined) << '\n';
}

}  // namespace

void WriteCardList(CardReader& reader, std::ostream& out, std::ostream& warnings) {
    ForEachCard(reader, warnings, [&](int position, const LetterRecord& r) {
        out << position << ' ' << DateField(r) << "  " << Utf8(r.recipient.str()) << '\n';
    });
}

void WriteCardExport(CardReader& reader, ExportFormat format, std::ostream& out, std::ostream& warnings) {
    if (format == ExportFormat::Csv) {
        out << "position,date,kind,recipient,attention,street,city,fax,phone,pages,lines\n";
        ForEachCard(reader, warnings, [&](int position, const LetterRecord& r) { WriteCsvCard(out, position, r); });
        return;
    }
    out << '[';
    bool first = true;
    ForEachCard(reader, warnings, [&](int position, const LetterRecord& r) {
        out << (first ? "\n  " : ",\n  ");
        first = false;
        WriteJsonCard(out, position, r);
    });
    out << (first ? "]\n" : "\n]\n");
}
