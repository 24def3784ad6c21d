#include "cardfile/cardimport.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <streambuf>
#include <vector>

#include "cardfile/cardindex.h"
#include "cardfile/cardreader.h"
#include "cardfile/durablechange.h"
#include "platform/cp437.h"
#include "platform/cp437spelling.h"
#include "platform/files.h"
#include "util/dates.h"

namespace {

using Json = nlohmann::json;

std::string Hex(unsigned v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

// The code page 437 bytes of UTF-8 text, as the form could have written
// them; empty when they are all fine, else what is wrong.
std::string ToCp437(const std::string& utf8, const CardImportRules& rules, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= utf8.size())) return "is no UTF-8";
        char32_t u = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto b = static_cast<unsigned char>(utf8[i + k]);
            if ((b & 0xC0) != 0x80) return "is no UTF-8";
            u = (u << 6) | (b & 0x3F);
        }
        i += static_cast<std::size_t>(extra) + 1;
        int byte = platform::cp437FromUnicode(u);
        if (byte >= 0x20) {
            out += static_cast<char>(byte);
            continue;
        }
        // Control codes go to the printer as commands; the form types none.
        if (byte >= 0)
            return u < 0x20 ? "holds the control character " + Hex(u, 2) + "h, which the form cannot write"
                            : "holds U+" + Hex(u, 4) + ", the control character " + Hex(byte, 2) +
                                  "h in code page 437, which the form cannot write";
        std::string_view spelling = platform::germanSpelling(u);
        if (rules.transliterate && !spelling.empty()) {
            out += spelling;
            continue;
        }
        std::string what = "holds a character outside code page 437 (U+" + Hex(u, 4);
        if (!spelling.empty()) what += "; --transliterate writes it as " + platform::cp437ToUtf8(spelling);
        return what + ")";
    }
    return {};
}

class CardParser {
public:
    using Report = std::function<void(const std::string&)>;
    CardParser(std::string card, const CardImportRules& rules, const Report& report)
        : card_(std::move(card)), rules_(rules), report_(report) {}

    // True when the card is fine; every fault is reported.
    bool parse(const Json& object, LetterRecord& r) {
        if (!object.is_object()) {
            problem("is no JSON object");
            return false;
        }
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
        return !faulty_;
    }

private:
    static std::string Printable(const std::string& s) {
        std::string out;
        for (char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7F && c != '"') ? c : '?';
        return out;
    }

    void problem(const std::string& what) {
        faulty_ = true;
        report_(card_ + " " + what);
    }
    void fieldProblem(const std::string& field, const std::string& what) {
        faulty_ = true;
        report_(card_ + ": " + field + " " + what);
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
        if (std::string fault = ToCp437(v.get_ref<const std::string&>(), rules_, bytes); !fault.empty())
            return fieldProblem(field, fault);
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
        // The form shows and edits 70 lines; a 71st would be stored unseen.
        if (v.size() > static_cast<std::size_t>(kImportLines))
            return fieldProblem("lines",
                                "has " + std::to_string(v.size()) + " lines, above " + std::to_string(kImportLines));
        for (std::size_t i = 0; i < v.size(); ++i) text("line " + std::to_string(i + 1), v[i], r.lines[i]);
    }

    std::string card_;
    const CardImportRules& rules_;
    const Report& report_;
    bool faulty_ = false;
};

std::string ParseErrorText(const std::exception& e) {
    // nlohmann's texts begin "[json.exception.parse_error.101] "; the rest is for people.
    std::string what = e.what();
    std::size_t close = what.find("] ");
    if (what.rfind("[json.", 0) == 0 && close != std::string::npos) what.erase(0, close + 2);
    return "the JSON is malformed: " + what;
}

// The input as the JSON reader takes it, with a budget: from the mark on
// (the end of the card before), at most kMostCardBytes are handed out; then
// the input seems to end, and exceeded() tells why.
class BudgetBuffer : public std::streambuf {
public:
    explicit BudgetBuffer(std::streambuf* source) : source_(source) {}
    void mark() { mark_ = consumed(); }
    bool exceeded() const { return exceeded_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        const uint64_t used = consumed() - mark_;
        if (used >= kMostCardBytes) {
            exceeded_ = true;
            return traits_type::eof();
        }
        const auto want = static_cast<std::streamsize>(std::min<uint64_t>(sizeof buffer_, kMostCardBytes - used));
        const std::streamsize got = source_ ? source_->sgetn(buffer_, want) : 0;
        if (got <= 0) return traits_type::eof();
        read_ += static_cast<uint64_t>(got);
        setg(buffer_, buffer_, buffer_ + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    uint64_t consumed() const { return read_ - static_cast<uint64_t>(egptr() - gptr()); }
    std::streambuf* source_;
    char buffer_[64 * 1024];
    uint64_t read_ = 0, mark_ = 0;
    bool exceeded_ = false;
};

// Takes the parser's events apart into the cards of the top array. A card
// is built as a JSON value of its own, down to its lines and no deeper
// (nothing below a line is ever looked at), checked, handed on and
// dropped.
class CardEvents {
public:
    CardEvents(BudgetBuffer& budget, const CardImportRules& rules, const std::function<bool(const LetterRecord&)>& card,
               const std::function<void(const std::string&)>& problem)
        : budget_(budget), rules_(rules), card_(card), problem_(problem) {}

    bool null() { return value(Json()); }
    bool boolean(bool b) { return value(Json(b)); }
    bool number_integer(Json::number_integer_t n) { return value(Json(n)); }
    bool number_unsigned(Json::number_unsigned_t n) { return value(Json(n)); }
    bool number_float(Json::number_float_t n, const Json::string_t&) { return value(Json(n)); }
    bool string(Json::string_t& s) { return value(Json(std::move(s))); }
    bool binary(Json::binary_t&) { return value(Json()); }
    bool key(Json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (!budget_.exceeded()) problem(ParseErrorText(e));
        return false;
    }

    // What the reading found; well formed when the parser read the whole input.
    CardImportRead result(bool wellFormed) {
        read_.wellFormed = wellFormed;
        read_.tooLarge = budget_.exceeded();
        return read_;
    }

private:
    // Containers deeper than a card's lines are kept empty.
    static constexpr int kKeptDepth = 3;

    void problem(const std::string& text) {
        read_.faulty = true;
        problem_(text);
    }

    Json* insert(Json& parent, Json&& v) {
        if (parent.is_object()) {
            Json& slot = parent[key_];
            slot = std::move(v);
            return &slot;
        }
        parent.push_back(std::move(v));
        return &parent.back();
    }

    // Anything but an array as the whole JSON is refused at its first event.
    bool notArray() {
        problem("the JSON is no array of cards");
        return false;
    }

    bool value(Json&& v) {
        if (depth_ == 0) return notArray();
        if (depth_ == 1) {
            element_ = std::move(v);
            return cardDone();
        }
        if (stack_.back()) insert(*stack_.back(), std::move(v));
        return true;
    }

    bool open(Json&& container) {
        Json* slot = nullptr;
        if (depth_ == 0) {
            if (!container.is_array()) return notArray();
        } else if (depth_ == 1) {
            element_ = std::move(container);
            slot = &element_;
        } else if (stack_.back()) {
            slot = insert(*stack_.back(), std::move(container));
            if (depth_ >= kKeptDepth) slot = nullptr;
        }
        stack_.push_back(slot);
        ++depth_;
        return true;
    }

    bool close() {
        stack_.pop_back();
        --depth_;
        return depth_ == 1 ? cardDone() : true;
    }

    // One element of the array is whole.
    bool cardDone() {
        ++read_.cards;
        LetterRecord r;
        std::memset(&r, 0, sizeof r);
        bool good = CardParser("card " + std::to_string(read_.cards), rules_, problem_).parse(element_, r);
        element_ = Json();
        budget_.mark();
        if (!good) read_.faulty = true;
        if (!good || read_.faulty) return true;
        if (!card_(r)) {
            read_.stopped = true;
            return false;
        }
        return true;
    }

    BudgetBuffer& budget_;
    const CardImportRules& rules_;
    const std::function<bool(const LetterRecord&)>& card_;
    const std::function<void(const std::string&)>& problem_;
    CardImportRead read_;
    Json element_;
    std::vector<Json*> stack_;  // the open containers; null where their content is not kept
    std::string key_;
    int depth_ = 0;
};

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

// The records of an import on their way to the data file, appended a
// batch at a time as they come.
class RecordBatches {
public:
    explicit RecordBatches(std::string name) : name_(std::move(name)) {}
    // Returns 0 or the DOS code of a failed append.
    uint16_t add(const LetterRecord& card) {
        bytes_.append(reinterpret_cast<const char*>(&card), sizeof card);
        return bytes_.size() >= kRecords * sizeof card ? flush() : 0;
    }
    uint16_t flush() {
        if (bytes_.empty()) return 0;
        int64_t at = 0;
        uint16_t r = AppendLetterRecords(name_, bytes_, at).code();
        if (!r && first_ < 0) first_ = at;
        bytes_.clear();
        return r;
    }
    // The record number of the first card, -1 while none is appended.
    int64_t first() const { return first_; }

private:
    static constexpr std::size_t kRecords = 256;
    std::string name_, bytes_;
    int64_t first_ = -1;
};

// Gives the data file back the length it had before the import, or
// removes it when there was none (an old index beside it would otherwise
// name records of an empty file). What cannot be cut stays unreferenced.
void CutBack(const std::string& name, bool existed, int64_t length) {
    if (!existed) {
        (void)platform::eraseFile(name);
        return;
    }
    platform::DosFile f(name);
    if (f.reset(1).isOk() && f.seek(length).isOk()) (void)f.truncate();  // closed by f
}

}  // namespace

CardImportRead ReadCardImport(std::istream& in, const CardImportRules& rules,
                              const std::function<bool(const LetterRecord&)>& card,
                              const std::function<void(const std::string&)>& problem) {
    BudgetBuffer budget(in.rdbuf());
    std::istream limited(&budget);
    CardEvents events(budget, rules, card, problem);
    const bool parsed = Json::sax_parse(limited, &events);
    CardImportRead read = events.result(parsed);
    if (read.tooLarge)
        problem("card " + std::to_string(read.cards + 1) + " takes more than " + std::to_string(kMostCardBytes) +
                " bytes of JSON, more than any card can need");
    return read;
}

uint16_t ImportCards(const std::string& folder, const CardFeed& feed, int64_t& added, bool* inPlace) {
    added = 0;
    if (inPlace) *inPlace = false;
    CardReader reader;
    if (uint16_t r = reader.open(folder)) return r;
    // Without ZETT.KE3 zett starts an empty card file, whatever index lies there.
    std::vector<IndexEntry> entries = reader.dataFound() ? reader.entries() : std::vector<IndexEntry>{};
    const std::string data = folder + "ZETT.KE3";
    RecordBatches records(data);
    std::vector<IndexEntry> newEntries;
    uint16_t failed = 0;
    auto add = [&](const LetterRecord& card) {
        // Record numbers are 32-bit.
        if (reader.dataRecords() + static_cast<int64_t>(newEntries.size()) >= INT32_MAX) failed = 101;
        if (!failed) failed = records.add(card);
        newEntries.push_back(MakeEntry(0, card.date.get()));
        return !failed;
    };
    const bool whole = feed(add);
    if (whole && !failed) failed = records.flush();
    if (!whole || failed) {
        if (records.first() >= 0) CutBack(data, reader.dataFound(), reader.dataBytes());
        return failed;
    }
    if (newEntries.empty()) return 0;
    for (std::size_t i = 0; i < newEntries.size(); ++i)
        newEntries[i].recordNumber.set(static_cast<int32_t>(records.first() + static_cast<int64_t>(i)));
    entries = IndexWith(std::move(entries), newEntries);
    bool replaced = false;
    const uint16_t r = ReplaceIndexFile(folder + "ZETT.KI3", folder + "ZETT.KI$", entries, replaced).code();
    if (inPlace) *inPlace = replaced;
    if (replaced) added = static_cast<int64_t>(newEntries.size());
    return r;
}
