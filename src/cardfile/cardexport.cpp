#include "cardfile/cardexport.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "util/dates.h"
#include "platform/cp437.h"

namespace {

// UTF-8 of every code page 437 character, looked up once: exports convert
// hundreds of thousands of short fields.
const std::array<std::string, 256>& Utf8Table() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        for (int c = 0; c < 256; ++c) t[c] = platform::cp437ToUtf8(std::string(1, static_cast<char>(c)));
        return t;
    }();
    return table;
}

void AppendUtf8(std::string& out, std::string_view cp437) {
    const auto& table = Utf8Table();
    for (char c : cp437) out += table[static_cast<unsigned char>(c)];
}

std::string Utf8(std::string_view cp437) {
    std::string out;
    AppendUtf8(out, cp437);
    return out;
}

// A date that is no day number of the calendar (a damaged card) shows as no date.
std::string DateField(const LetterRecord& r) {
    int32_t n = r.date.get();
    if (n < 0 || n > DayNumberOf(31, 12, 3999)) n = BadDate;
    return FormatDate("DD.mm.YYYY", n);
}

// The text lines without trailing blanks, trailing empty lines left out.
std::vector<std::string> TextLines(const LetterRecord& r) {
    std::array<std::string_view, kLetterLines> raw;
    int count = 0;
    for (int i = 0; i < kLetterLines; ++i) {
        std::string_view s(r.lines[i].data, std::min<std::size_t>(r.lines[i].len, r.lines[i].capacity));
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        raw[i] = s;
        if (!s.empty()) count = i + 1;
    }
    std::vector<std::string> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) lines.push_back(Utf8(raw[i]));
    return lines;
}

// Calls fn(position, record) for every readable card; the output buffer
// goes to the stream whenever it has grown.
template <typename Fn>
void ForEachCard(CardReader& reader, std::string& buffer, std::ostream& out, std::ostream& warnings, Fn&& fn) {
    LetterRecord record;
    const std::vector<IndexEntry>& entries = reader.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        int32_t n = entries[i].recordNumber.get();
        if (!reader.readRecord(n, record)) {
            warnings << "zettutil: card " << i + 1 << ": record " << n << " cannot be read, left out\n";
            continue;
        }
        fn(static_cast<int>(i + 1), record);
        if (buffer.size() >= 1 << 16) {
            out << buffer;
            buffer.clear();
        }
    }
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (char ch : utf8) {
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
    out += '"';
}

void AppendCsvField(std::string& out, std::string_view utf8) {
    out += '"';
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

struct TextField {
    const char* name;
    const PString<50>& value;
};

std::array<TextField, 7> TextFields(const LetterRecord& r) {
    return {{{"recipient", r.recipient},
             {"attention", r.attention},
             {"street", r.street},
             {"city", r.city},
             {"fax", r.fax},
             {"phone", r.phone},
             {"pages", r.pages}}};
}

std::string_view Text(const PString<50>& s) { return {s.data, std::min<std::size_t>(s.len, s.capacity)}; }

void AppendJsonCard(std::string& out, int position, const LetterRecord& r) {
    out += "{\"position\": " + std::to_string(position) + ", \"date\": ";
    AppendJsonString(out, DateField(r));
    out += ", \"kind\": " + std::to_string(r.kind);
    for (const TextField& f : TextFields(r)) {
        out += ", \"";
        out += f.name;
        out += "\": ";
        AppendJsonString(out, Utf8(Text(f.value)));
    }
    out += ", \"lines\": [";
    std::vector<std::string> lines = TextLines(r);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += ", ";
        AppendJsonString(out, lines[i]);
    }
    out += "]}";
}

void AppendCsvCard(std::string& out, int position, const LetterRecord& r) {
    out += std::to_string(position) + ',';
    AppendCsvField(out, DateField(r));
    out += ',' + std::to_string(r.kind);
    for (const TextField& f : TextFields(r)) {
        out += ',';
        AppendCsvField(out, Utf8(Text(f.value)));
    }
    std::string joined;
    std::vector<std::string> lines = TextLines(r);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) joined += '\n';
        joined += lines[i];
    }
    out += ',';
    AppendCsvField(out, joined);
    out += '\n';
}

}  // namespace

void WriteCardList(CardReader& reader, std::ostream& out, std::ostream& warnings) {
    std::string buffer;
    ForEachCard(reader, buffer, out, warnings, [&](int position, const LetterRecord& r) {
        buffer += std::to_string(position) + ' ' + DateField(r) + "  ";
        AppendUtf8(buffer, Text(r.recipient));
        buffer += '\n';
    });
    out << buffer;
}

void WriteCardExport(CardReader& reader, ExportFormat format, std::ostream& out, std::ostream& warnings) {
    std::string buffer;
    if (format == ExportFormat::Csv) {
        buffer = "position,date,kind,recipient,attention,street,city,fax,phone,pages,lines\n";
        ForEachCard(reader, buffer, out, warnings,
                    [&](int position, const LetterRecord& r) { AppendCsvCard(buffer, position, r); });
        out << buffer;
        return;
    }
    buffer = "[";
    bool first = true;
    ForEachCard(reader, buffer, out, warnings, [&](int position, const LetterRecord& r) {
        buffer += first ? "\n  " : ",\n  ";
        first = false;
        AppendJsonCard(buffer, position, r);
    });
    buffer += first ? "]\n" : "\n]\n";
    out << buffer;
}
