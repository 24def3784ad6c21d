/*
 * Checks a card file in one pass over ZETT.KE3 and one over the index. The scan reduces each
 * record to a small RecordFacts, so the records themselves need not stay in memory; the index loop
 * then compares every entry with the facts of the record it names. Faults become lines in
 * CardCheck::problems, file sizes first, then cards in index order. The reader must already be
 * open, since nothing here opens it.
 */
#include "cardfile/cardcheck.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "util/dates.h"

namespace {

const DayNumber kLastDay = DayNumberOf(31, 12, 3999);
// Must equal the number of fields ForEachStringField visits: the arrays below are filled by a
// running index without a bounds check.
constexpr int kStringFields = 5 + kLetterLines + 2;

// What the check needs of one record: its date, its kind and the length
// byte of every string, in the order ForEachStringField visits them.
struct RecordFacts {
    int32_t date = 0;
    uint8_t kind = 0;
    bool sound = false;  // date, kind and every length are as they should be
    std::array<uint8_t, kStringFields> lengths{};
};

// Where each string's length byte lies in a record, and the string's
// capacity, in the order ForEachStringField visits them.
struct StringShape {
    std::array<uint16_t, kStringFields> offset{};
    std::array<uint8_t, kStringFields> capacity{};
};

// Measures the layout once on an empty record, as the distance of each len byte from the record's
// start. FactsOf can then pick the lengths out of raw bytes with plain indexing.
const StringShape& StringShapes() {
    static const StringShape shapes = [] {
        static const LetterRecord shape{};
        StringShape o;
        int i = 0;
        ForEachStringField(shape, [&](const char*, const auto& field) {
            o.offset[i] = static_cast<uint16_t>(reinterpret_cast<const uint8_t*>(&field.len) -
                                                reinterpret_cast<const uint8_t*>(&shape));
            o.capacity[i++] = static_cast<uint8_t>(field.capacity);
        });
        return o;
    }();
    return shapes;
}

// The facts straight from a record's bytes as they lie on disk, without
// copying the record.
RecordFacts FactsOf(const uint8_t* record) {
    RecordFacts f;
    Le32 date;
    std::memcpy(&date, record + offsetof(LetterRecord, date), sizeof date);
    f.date = date.get();
    f.kind = record[offsetof(LetterRecord, kind)];
    const StringShape& shapes = StringShapes();
    bool lengthsSound = true;
    // No early exit at a bad length: CheckFields later needs every length to name each faulty
    // string.
    for (int i = 0; i < kStringFields; ++i) {
        f.lengths[i] = record[shapes.offset[i]];
        lengthsSound &= f.lengths[i] <= shapes.capacity[i];
    }
    // Must stay the exact counterpart of the tests in CheckFields. A card whose facts are sound
    // can skip CheckFields, so a rule added only there would go unreported.
    f.sound = lengthsSound && f.date >= 0 && f.date <= kLastDay && f.kind >= 1 && f.kind <= 6;
    return f;
}

// A number outside the calendar range is shown as the bare number, so that a damaged key stays
// readable in the message.
std::string DateText(int32_t n) {
    if (n < 0 || n > kLastDay) return std::to_string(n);
    return FormatDate("dd.mm.yyyy", n);
}

void CheckSizes(const CardReader& reader, CardCheck& check) {
    if (reader.dataBytes() % sizeof(LetterRecord) != 0)
        check.problems.push_back("ZETT.KE3: " + std::to_string(reader.dataBytes()) +
                                 " bytes are not a whole number of 6113-byte records");
    if (reader.indexBytes() % sizeof(IndexEntry) != 0)
        check.problems.push_back("ZETT.KI3: " + std::to_string(reader.indexBytes()) +
                                 " bytes are not a whole number of 8-byte entries");
    // When both files are missing, neither this test nor the next one reports anything.
    if (reader.dataFound() && !reader.indexFound())
        check.problems.push_back("ZETT.KI3 is missing (zett rebuilds it from ZETT.KE3, with removed cards)");
    if (!reader.dataFound() && reader.indexFound())
        check.problems.push_back("ZETT.KE3 is missing (zett starts an empty card file)");
}

void CheckKey(const std::string& card, const IndexEntry& entry, const RecordFacts& r, CardCheck& check) {
    if (r.date != entry.dateKey.get())
        check.problems.push_back(card + ": date key " + DateText(entry.dateKey.get()) +
                                 " differs from the card's date " + DateText(r.date));
}

void CheckFields(const std::string& card, const RecordFacts& r, CardCheck& check) {
    if (r.date < 0 || r.date > kLastDay)
        check.problems.push_back(card + ": date " + std::to_string(r.date) + " is no valid day number");
    if (r.kind < 1 || r.kind > 6)
        check.problems.push_back(card + ": kind " + std::to_string(r.kind) + " is outside 1 to 6");
    // Supplies only names and capacities; the lengths tested come from r.
    static const LetterRecord shape{};
    int i = 0, line = 0;
    ForEachStringField(shape, [&](const char* name, const auto& field) {
        bool isLine = std::string_view(name) == "line";
        if (isLine) ++line;
        // The index advances before the early return, otherwise later lengths would be matched to
        // the wrong fields.
        uint8_t len = r.lengths[i++];
        if (len <= field.capacity) return;
        std::string what = isLine ? "line " + std::to_string(line) : name;
        check.problems.push_back(card + ": " + what + " has length " + std::to_string(len) + ", above " +
                                 std::to_string(field.capacity));
    });
}

// Compares neighbours only: with keys 5, 9, 3, 4 just the third card is reported, as 4 is not
// below 3. The previous entry, at i - 1, is card i in 1-based counting.
void CheckOrder(const std::vector<IndexEntry>& entries, std::size_t i, const std::string& card, CardCheck& check) {
    if (i == 0 || entries[i].dateKey.get() >= entries[i - 1].dateKey.get()) return;
    check.problems.push_back(card + ": date key " + DateText(entries[i].dateKey.get()) +
                             " is earlier than that of card " + std::to_string(i) + " (" +
                             DateText(entries[i - 1].dateKey.get()) + "): the index is not sorted");
}

}  // namespace

CardCheck CheckCardFile(CardReader& reader) {
    CardCheck check;
    CheckSizes(reader, check);
    const std::vector<IndexEntry>& entries = reader.entries();
    check.cards = static_cast<int>(entries.size());
    std::vector<RecordFacts> facts(static_cast<std::size_t>(reader.dataRecords()));
    StringShapes();  // made once, before the threads ask for it
    // Each record fills its own element of facts, so the scanning threads need no lock.
    check.readError = reader.scanRecords(
        sizeof(LetterRecord), [&](unsigned, int32_t n, const uint8_t* bytes) { facts[n] = FactsOf(bytes); });
    // The facts may be incomplete here, so no entry is judged by them; problems then holds at most
    // the size faults.
    if (check.readError) return check;
    // The first card naming each record: a second entry for the same record
    // shows one letter twice, and removing one of them removes both.
    std::vector<int> firstCard(facts.size(), 0);
    // The shortcut passes a card only if none of the checks further down would report it. Its
    // reader.holds test has to precede the lookups in facts and firstCard, which have no element
    // for a record outside the file.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IndexEntry& e = entries[i];
        int32_t recordNumber = e.recordNumber.get();
        // Most cards are sound: they are passed without making any text.
        if ((i == 0 || e.dateKey.get() >= entries[i - 1].dateKey.get()) && reader.holds(recordNumber) &&
            facts[recordNumber].sound && facts[recordNumber].date == e.dateKey.get() && !firstCard[recordNumber]) {
            // Card numbers are stored 1-based, which leaves 0 to mean that no card has named the
            // record yet.
            firstCard[recordNumber] = static_cast<int>(i + 1);
            continue;
        }
        std::string card = "card " + std::to_string(i + 1);
        CheckOrder(entries, i, card, check);
        int32_t n = e.recordNumber.get();
        if (!reader.holds(n)) {
            check.problems.push_back(card + ": record " + std::to_string(n) + " lies outside ZETT.KE3 (" +
                                     std::to_string(reader.dataRecords()) + " whole records)");
            continue;
        }
        CheckKey(card, e, facts[n], check);
        // If cards 3 and 7 both name record 12, card 7 is reported as sharing it with card 3. Its
        // fields are then skipped, so that faults of one record are listed once, under the first
        // card.
        if (int first = firstCard[n]) {
            check.problems.push_back(card + ": record " + std::to_string(n) + " is named by card " +
                                     std::to_string(first) + " too");
            continue;
        }
        // A faulty record is registered too, so a later entry naming it is still found to be a
        // duplicate.
        firstCard[n] = static_cast<int>(i + 1);
        CheckFields(card, facts[n], check);
    }
    return check;
}
