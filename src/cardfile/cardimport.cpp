#include "cardfile/cardimport.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <nlohmann/json.hpp>

#include "cardfile/cardindex.h"
#include "cardfile/cardreader.h"
#include "platform/atomicfile.h"
#include "platform/cp437.h"
#include "platform/durableappend.h"
#include "util/dates.h"

namespace {

using Json = nlohmann::json;

// The code page 437 bytes of UTF-8 text; false when a character is not in
// the code page (or the text is no UTF-8).
bool ToCp437(const std::string& utf8, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= utf8.size())) return false;
        char32_t u = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto b = static_cast<unsigned char>(utf8[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            u = (u << 6) | (b & 0x3F);
        }
        int byte = platform::cp437FromUnicode(u);
        if (byte < 0) return false;
        out += static_cast<char>(byte);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

class CardParser {
public:
    CardParser(std::string card, std::vector<std::string>& problems) : card_(std::move(card)), problems_(problems) {}

    void parse(const Json& object, LetterRecord& r) {
        if (!object.is_object()) return problem("is no JSON object");
        bool haveDate = false, haveKind = false;
        for (const auto& [key, value] : object.items()) {
            if (key == "position") position(value);
            else if (key == "date") haveDate = date(value, r);
            else if (key == "kind") haveKind = kind(value, r);
            else if (key == "lines") lines(value, r);
            else if (!textField(key, value, r)) problem("has an unknown field \"" + Printable(key) + "\"");
        }
        if (!haveDate && !object.contains("date")) problem("has no date");
        if (!haveKind && !object.contains("kind")) problem("has no kind");
    }

private:
    static std::string Printable(const std::string& s) {
        std::string out;
        for (char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7F && c != '"') ? c : '?';
        return out;
    }

    void problem(const std::string& what) { problems_.push_back(card_ + " " + what); }
    void fieldProblem(const std::string& field, const std::string& what) {
        problems_.push_back(card_ + ": " + field + " " + what);
    }

    void position(const Json& v) {
        if (!v.is_number_integer()) fieldProblem("position", "is no whole number");
    }

    bool date(const Json& v, LetterRecord& r) {
        if (!v.is_string()) {
            fieldProblem("date", "is no text");
            return false;
        }
        const std::string& text = v.get_ref<const std::string&>();
        DayNumber d = ParseDate("DD.mm.YYYY", text);
        // Only a date written as export writes it, or with a leading zero.
        if (d == BadDate || (FormatDate("DD.mm.YYYY", d) != text && FormatDate("dd.mm.yyyy", d) != text)) {
            fieldProblem("date", "\"" + Printable(text) + "\" is no date (DD.MM.YYYY)");
            return false;
        }
        r.date.set(d);
        return true;
    }

    bool kind(const Json& v, LetterRecord& r) {
        if (!v.is_number_integer()) {
            fieldProblem("kind", "is no whole number");
            return false;
        }
        int64_t k =
            v.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(v.get<uint64_t>(), 7)) : v.get<int64_t>();
        if (k < 1 || k > 6) {
            fieldProblem("kind", v.dump() + " is outside 1 to 6");
            return false;
        }
        r.kind = static_cast<uint8_t>(k);
        return true;
    }

    template <std::size_t N>
    void text(const std::string& field, const Json& v, PString<N>& out) {
        if (!v.is_string()) return fieldProblem(field, "is no text");
        std::string bytes;
        if (!ToCp437(v.get_ref<const std::string&>(), bytes))
            return fieldProblem(field, "holds a character outside code page 437");
        if (bytes.size() > N)
            return fieldProblem(field,
                                "has " + std::to_string(bytes.size()) + " characters, above " + std::to_string(N));
        out = bytes;
    }

    bool textField(const std::string& key, const Json& v, LetterRecord& r) {
        PString<50>* field = key == "recipient"   ? &r.recipient
                             : key == "attention" ? &r.attention
                             : key == "street"    ? &r.street
                             : key == "city"      ? &r.city
                             : key == "fax"       ? &r.fax
                             : key == "phone"     ? &r.phone
                             : key == "pages"     ? &r.pages
                                                  : nullptr;
        if (field) text(key, v, *field);
        return field != nullptr;
    }

    void lines(const Json& v, LetterRecord& r) {
        if (!v.is_array()) return fieldProblem("lines", "is no array of texts");
        if (v.size() > static_cast<std::size_t>(kLetterLines))
            return fieldProblem("lines",
                                "has " + std::to_string(v.size()) + " lines, above " + std::to_string(kLetterLines));
        for (std::size_t i = 0; i < v.size(); ++i) text("line " + std::to_string(i + 1), v[i], r.lines[i]);
    }

    std::string card_;
    std::vector<std::string>& problems_;
};

std::string ParseErrorText(const std::exception& e) {
    // nlohmann's texts begin "[json.exception.parse_error.101] "; the rest is for people.
    std::string what = e.what();
    std::size_t close = what.find("] ");
    if (what.rfind("[json.", 0) == 0 && close != std::string::npos) what.erase(0, close + 2);
    return "the JSON is malformed: " + what;
}

bool Sorted(const std::vector<IndexEntry>& entries) {
    return std::is_sorted(entries.begin(), entries.end(),
                          [](const IndexEntry& a, const IndexEntry& b) { return a.dateKey.get() < b.dateKey.get(); });
}

// The index with the added entries, each behind the entries of its date
// and the added entries before it, as storing them one by one would put them.
std::vector<IndexEntry> IndexWith(std::vector<IndexEntry> entries, const std::vector<IndexEntry>& added) {
    if (!Sorted(entries)) {
        // A damaged order: the program's own rule, entry by entry.
        for (const IndexEntry& e : added)
            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(entries, e.dateKey.get())), e);
        return entries;
    }
    std::vector<IndexEntry> sortedAdded = added;
    auto byDate = [](const IndexEntry& a, const IndexEntry& b) { return a.dateKey.get() < b.dateKey.get(); };
    std::stable_sort(sortedAdded.begin(), sortedAdded.end(), byDate);
    std::vector<IndexEntry> merged;
    merged.reserve(entries.size() + added.size());
    // std::merge takes from the first range on equal keys: old entries first.
    std::merge(entries.begin(), entries.end(), sortedAdded.begin(), sortedAdded.end(), std::back_inserter(merged),
               byDate);
    return merged;
}

}  // namespace

ImportedCards ParseCardImport(std::string_view json) {
    ImportedCards result;
    Json doc;
    try {
        doc = Json::parse(json.begin(), json.end());
    } catch (const Json::exception& e) {
        result.problems.push_back(ParseErrorText(e));
        return result;
    }
    if (!doc.is_array()) {
        result.problems.push_back("the JSON is no array of cards");
        return result;
    }
    std::vector<LetterRecord> cards(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        std::memset(&cards[i], 0, sizeof cards[i]);
        CardParser("card " + std::to_string(i + 1), result.problems).parse(doc[i], cards[i]);
    }
    if (result.problems.empty()) result.cards = std::move(cards);
    return result;
}

uint16_t ImportCards(const std::string& folder, const std::vector<LetterRecord>& cards, bool* inPlace) {
    if (inPlace) *inPlace = false;
    if (cards.empty()) return 0;
    CardReader reader;
    if (uint16_t r = reader.open(folder)) return r;
    // Record numbers are 32-bit.
    if (reader.dataRecords() + static_cast<int64_t>(cards.size()) > INT32_MAX) return 101;
    // Without ZETT.KE3 zett starts an empty card file, whatever index lies there.
    std::vector<IndexEntry> entries = reader.dataFound() ? reader.entries() : std::vector<IndexEntry>{};
    std::string bytes(reinterpret_cast<const char*>(cards.data()), cards.size() * sizeof(LetterRecord));
    int64_t first = 0;
    if (uint16_t r = platform::appendRecordsDurably(folder + "ZETT.KE3", sizeof(LetterRecord), bytes, first).code())
        return r;
    std::vector<IndexEntry> added;
    added.reserve(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i)
        added.push_back(MakeEntry(static_cast<int32_t>(first + static_cast<int64_t>(i)), cards[i].date.get()));
    entries = IndexWith(std::move(entries), added);
    std::string index(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(IndexEntry));
    return platform::replaceFile(folder + "ZETT.KI3", folder + "ZETT.KI$", index, inPlace).code();
}
