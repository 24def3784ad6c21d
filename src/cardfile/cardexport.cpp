#include "cardfile/cardexport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "util/dates.h"

namespace {

enum class Quoting { None, Json, Csv };

std::string Quoted(std::string_view utf8, Quoting q) {
    std::string out;
    for (char ch : utf8) {
        auto c = static_cast<unsigned char>(ch);
        if (q == Quoting::Csv && c == '"') out += "\"\"";
        else if (q != Quoting::Json) out += ch;
        else if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out;
}

// The UTF-8 of every code page 437 character, quoted for its output,
// looked up once: exports convert millions of characters. `same` marks the
// characters that stand for themselves, which are copied in runs.
struct CharTable {
    std::array<std::string, 256> text;
    std::array<bool, 256> same{};
};

const CharTable& CharTableFor(Quoting q) {
    static const auto make = [](Quoting quoting) {
        CharTable t;
        for (int c = 0; c < 256; ++c) {
            t.text[c] = Quoted(platform::cp437ToUtf8(std::string(1, static_cast<char>(c))), quoting);
            t.same[c] = t.text[c].size() == 1 && static_cast<unsigned char>(t.text[c][0]) == c;
        }
        return t;
    };
    static const CharTable plain = make(Quoting::None), json = make(Quoting::Json), csv = make(Quoting::Csv);
    return q == Quoting::Json ? json : q == Quoting::Csv ? csv : plain;
}

void AppendText(std::string& out, std::string_view cp437, const CharTable& table) {
    const char* p = cp437.data();
    const char* end = p + cp437.size();
    while (p < end) {
        const char* run = p;
        while (p < end && table.same[static_cast<unsigned char>(*p)]) ++p;
        out.append(run, static_cast<std::size_t>(p - run));
        if (p < end) out += table.text[static_cast<unsigned char>(*p++)];
    }
}

template <std::size_t N>
std::string_view Text(const PString<N>& s) {
    return {s.data, std::min<std::size_t>(s.len, s.capacity)};
}

std::string DateField(int32_t n) { return ExportDate(n); }

// Runs fn(begin, end, part) over [0, count) cut into parts, on several
// threads; returns the parts' texts in order.
template <typename Fn>
std::vector<std::string> InParts(std::size_t count, Fn&& fn) {
    constexpr std::size_t kMinPart = 4096;
    std::size_t threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::size_t partCount = std::max<std::size_t>(1, std::min(threads, count / kMinPart));
    std::vector<std::string> parts(partCount);
    std::vector<std::thread> helpers;
    for (std::size_t p = 0; p < partCount; ++p) {
        std::size_t begin = count * p / partCount, end = count * (p + 1) / partCount;
        if (p + 1 == partCount) fn(begin, end, parts[p]);
        else helpers.emplace_back([&fn, &parts, begin, end, p] { fn(begin, end, parts[p]); });
    }
    for (std::thread& t : helpers) t.join();
    return parts;
}

void WarnLeftOut(const CardReader& reader, std::ostream& warnings) {
    const std::vector<IndexEntry>& entries = reader.entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (int32_t n = entries[i].recordNumber.get(); !reader.holds(n))
            warnings << "zettutil: card " << i + 1 << ": record " << n << " cannot be read, left out\n";
}

// The text lines without trailing blanks, trailing empty lines left out.
int TextLines(const LetterRecord& r, std::array<std::string_view, kLetterLines>& lines) {
    int count = 0;
    for (int i = 0; i < kLetterLines; ++i) {
        std::string_view s = Text(r.lines[i]);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        lines[i] = s;
        if (!s.empty()) count = i + 1;
    }
    return count;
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

// A card's JSON object from behind its position to its end.
void AppendJsonCard(std::string& out, const LetterRecord& r) {
    const auto& table = CharTableFor(Quoting::Json);
    out += ", \"date\": \"";
    out += DateField(r.date.get());
    out += "\", \"kind\": ";
    out += std::to_string(r.kind);
    for (const TextField& f : TextFields(r)) {
        out += ", \"";
        out += f.name;
        out += "\": \"";
        AppendText(out, Text(f.value), table);
        out += '"';
    }
    out += ", \"lines\": [";
    std::array<std::string_view, kLetterLines> lines;
    int count = TextLines(r, lines);
    for (int i = 0; i < count; ++i) {
        out += i ? ", \"" : "\"";
        AppendText(out, lines[i], table);
        out += '"';
    }
    out += "]}";
}

// A card's CSV row from behind its position and comma to its end.
void AppendCsvCard(std::string& out, const LetterRecord& r) {
    const auto& table = CharTableFor(Quoting::Csv);
    out += '"' + DateField(r.date.get()) + "\"," + std::to_string(r.kind);
    for (const TextField& f : TextFields(r)) {
        out += ",\"";
        AppendText(out, Text(f.value), table);
        out += '"';
    }
    out += ",\"";
    std::array<std::string_view, kLetterLines> lines;
    int count = TextLines(r, lines);
    for (int i = 0; i < count; ++i) {
        if (i) out += '\n';
        AppendText(out, lines[i], table);
    }
    out += "\"\n";
}

// Where a record's text lies: in the text of the worker that made it.
struct TextPlace {
    uint32_t worker = 0;
    std::size_t begin = 0, size = 0;
};

// Makes the text of every card's record (without its position) with
// format(record, text), reading bytes of each record; each reading thread
// appends to a text of its own, so that no card needs a string of its own.
// Then writes them in index order, each behind open(position). Records that
// cannot be read are left out with a warning.
template <typename Format, typename Open>
uint16_t WriteCards(CardReader& reader, std::string_view head, std::ostream& out,
                    std::ostream& warnings, Format&& format, Open&& open) {
    std::vector<TextPlace> places(static_cast<std::size_t>(reader.dataRecords()));
    std::array<std::string, CardReader::kScanWorkers> texts;
    uint16_t r = reader.scanRecords(sizeof(LetterRecord), [&](unsigned worker, int32_t n, const uint8_t* raw) {
        // A record is bytes only (alignment 1), so it is read where it lies
        // in the read buffer instead of being copied out first.
        const auto& record = *reinterpret_cast<const LetterRecord*>(raw);
        std::string& text = texts[worker];
        std::size_t begin = text.size();
        format(record, text);
        places[n] = {worker, begin, text.size() - begin};
    });
    if (r) return r;
    const std::vector<IndexEntry>& entries = reader.entries();
    std::size_t firstShown = 0;
    while (firstShown < entries.size() && !reader.holds(entries[firstShown].recordNumber.get())) ++firstShown;
    // The cards are put in index order in parts on several threads; each
    // part is then written in one piece.
    std::vector<std::string> parts =
        InParts(entries.size(), [&](std::size_t begin, std::size_t end, std::string& part) {
            std::size_t size = 0;
            for (std::size_t i = begin; i < end; ++i)
                if (int32_t n = entries[i].recordNumber.get(); reader.holds(n)) size += places[n].size + 32;
            part.reserve(size);
            for (std::size_t i = begin; i < end; ++i) {
                int32_t n = entries[i].recordNumber.get();
                if (!reader.holds(n)) continue;
                open(part, static_cast<int>(i + 1), i == firstShown);
                const TextPlace& p = places[n];
                part.append(texts[p.worker], p.begin, p.size);
            }
        });
    WarnLeftOut(reader, warnings);
    out << head;
    for (const std::string& part : parts) out.write(part.data(), static_cast<std::streamsize>(part.size()));
    return 0;
}

}  // namespace

namespace {

// Writes the export date of day number n (10 characters) at p.
char* WriteExportDate(char* p, int32_t n) {
    static const DayNumber lastDay = DayNumberOf(31, 12, 3999);
    if (n < 0 || n > lastDay) return std::copy_n("  .  .    ", 10, p);
    CalendarDate d = DateOf(n);
    *p++ = static_cast<char>(d.day >= 10 ? '0' + d.day / 10 : ' ');
    *p++ = static_cast<char>('0' + d.day % 10);
    *p++ = '.';
    *p++ = static_cast<char>('0' + d.month / 10);
    *p++ = static_cast<char>('0' + d.month % 10);
    *p++ = '.';
    *p++ = static_cast<char>('0' + d.year / 1000);
    *p++ = static_cast<char>('0' + d.year / 100 % 10);
    *p++ = static_cast<char>('0' + d.year / 10 % 10);
    *p++ = static_cast<char>('0' + d.year % 10);
    return p;
}

// The longest line of the list: a position, a date and 50 characters of
// at most 3 bytes of UTF-8 each (code page 437 lies in Unicode's first plane).
constexpr std::size_t kLongestListLine = 11 + 1 + 10 + 2 + 50 * 3 + 1;

// Writes the list line of the card at position with its head at p.
template <typename Head>
char* WriteListLine(char* p, std::size_t position, const Head& head, const CharTable& table) {
    p = std::to_chars(p, p + 11, position).ptr;
    *p++ = ' ';
    p = WriteExportDate(p, head.date.get());
    *p++ = ' ';
    *p++ = ' ';
    for (char ch : Text(head.recipient)) {
        const std::string& utf8 = table.text[static_cast<unsigned char>(ch)];
        if (utf8.size() == 1) *p++ = utf8[0];
        else p = std::copy(utf8.begin(), utf8.end(), p);
    }
    *p++ = '\n';
    return p;
}

}  // namespace

std::string ExportDate(int32_t n) {
    char text[10];
    return std::string(text, WriteExportDate(text, n));
}

uint16_t WriteCardList(CardReader& reader, std::ostream& out, std::ostream& warnings) {
    // Only the date and the recipient of each record are read; the lines
    // are made in index order from these heads.
    struct Head {
        Le32 date;
        PString<50> recipient;
    };
    static_assert(sizeof(Head) == offsetof(LetterRecord, recipient) + sizeof(PString<50>));
    // Every head an entry names is read before it is used: no need to
    // clear them first.
    std::unique_ptr<Head[]> heads(new Head[static_cast<std::size_t>(reader.dataRecords())]);
    uint16_t r = reader.scanRecords(sizeof(Head),
                                    [&](unsigned, int32_t n, const uint8_t* raw) { std::memcpy(&heads[n], raw, sizeof(Head)); });
    if (r) return r;
    const auto& table = CharTableFor(Quoting::None);
    const std::vector<IndexEntry>& entries = reader.entries();
    // The lines are made in parts of the index on several threads, then
    // written in order.
    std::vector<std::string> parts =
        InParts(entries.size(), [&](std::size_t begin, std::size_t end, std::string& part) {
            part.reserve((end - begin) * 40);
            char line[kLongestListLine];
            for (std::size_t i = begin; i < end; ++i) {
                int32_t n = entries[i].recordNumber.get();
                if (reader.holds(n)) part.append(line, WriteListLine(line, i + 1, heads[n], table));
            }
        });
    WarnLeftOut(reader, warnings);
    for (const std::string& part : parts) out << part;
    return 0;
}

uint16_t WriteCardExport(CardReader& reader, ExportFormat format, std::ostream& out, std::ostream& warnings) {
    if (format == ExportFormat::Csv)
        return WriteCards(
            reader, "position,date,kind,recipient,attention,street,city,fax,phone,pages,lines\n",
            out, warnings, [](const LetterRecord& r, std::string& text) { AppendCsvCard(text, r); },
            [](std::string& buffer, int position, bool) {
                buffer += std::to_string(position);
                buffer += ',';
            });
    bool any = std::any_of(reader.entries().begin(), reader.entries().end(),
                           [&](const IndexEntry& e) { return reader.holds(e.recordNumber.get()); });
    uint16_t r = WriteCards(
        reader, "[", out, warnings,
        [](const LetterRecord& rec, std::string& text) { AppendJsonCard(text, rec); },
        [](std::string& buffer, int position, bool first) {
            buffer += first ? "\n  {\"position\": " : ",\n  {\"position\": ";
            buffer += std::to_string(position);
        });
    if (r) return r;
    out << (any ? "\n]\n" : "]\n");
    return 0;
}
