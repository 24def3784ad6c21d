#include "cardfile/cardcheck.h"

#include <string_view>

#include "util/dates.h"

namespace {

const DayNumber kLastDay = DayNumberOf(31, 12, 3999);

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
    if (reader.dataFound() && !reader.indexFound())
        check.problems.push_back("ZETT.KI3 is missing (zett rebuilds it from ZETT.KE3, with removed cards)");
    if (!reader.dataFound() && reader.indexFound())
        check.problems.push_back("ZETT.KE3 is missing (zett starts an empty card file)");
}

void CheckRecord(const std::string& card, const IndexEntry& entry, const LetterRecord& r, CardCheck& check) {
    int32_t date = r.date.get();
    if (date != entry.dateKey.get())
        check.problems.push_back(card + ": date key " + DateText(entry.dateKey.get()) +
                                 " differs from the card's date " + DateText(date));
    if (date < 0 || date > kLastDay)
        check.problems.push_back(card + ": date " + std::to_string(date) + " is no valid day number");
    if (r.kind < 1 || r.kind > 6)
        check.problems.push_back(card + ": kind " + std::to_string(r.kind) + " is outside 1 to 6");
    int line = 0;
    ForEachStringField(r, [&](const char* name, const auto& field) {
        bool isLine = std::string_view(name) == "line";
        if (isLine) ++line;
        if (!field.damaged()) return;
        std::string what = isLine ? "line " + std::to_string(line) : name;
        check.problems.push_back(card + ": " + what + " has length " + std::to_string(field.len) + ", above " +
                                 std::to_string(field.capacity));
    });
}

}  // namespace

CardCheck CheckCardFile(CardReader& reader) {
    CardCheck check;
    CheckSizes(reader, check);
    const std::vector<IndexEntry>& entries = reader.entries();
    check.cards = static_cast<int>(entries.size());
    LetterRecord record;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IndexEntry& e = entries[i];
        std::string card = "card " + std::to_string(i + 1);
        if (i > 0 && e.dateKey.get() < entries[i - 1].dateKey.get())
            check.problems.push_back(card + ": date key " + DateText(e.dateKey.get()) +
                                     " is earlier than that of card " + std::to_string(i) + " (" +
                                     DateText(entries[i - 1].dateKey.get()) + "): the index is not sorted");
        int32_t n = e.recordNumber.get();
        if (n < 0 || n >= reader.dataRecords()) {
            check.problems.push_back(card + ": record " + std::to_string(n) + " lies outside ZETT.KE3 (" +
                                     std::to_string(reader.dataRecords()) + " whole records)");
            continue;
        }
        if (!reader.readRecord(n, record)) {
            check.problems.push_back(card + ": record " + std::to_string(n) + " cannot be read");
            continue;
        }
        CheckRecord(card, e, record, check);
    }
    return check;
}
