// The two on-disk records of the card file: a card of ZETT.KE3 and an entry
// of its date-ordered index ZETT.KI3. Both files are plain sequences of
// these records without a header; integers are little-endian.
#pragma once
#include <cstddef>
#include <cstdint>

#include "util/lefield.h"
#include "util/pstring.h"

constexpr int kLetterLines = 71;

// One card: a letter with its recipient's data, 6113 bytes.
struct LetterRecord {
    Le32 date;  // DayNumber; the index sort key
    PString<50> recipient;
    PString<50> attention;
    PString<50> fax;
    PString<50> phone;
    PString<50> pages;
    PString<80> lines[kLetterLines];
    uint8_t kind;  // LetterKind 1..6
    PString<50> street;
    PString<50> city;
};

// One index entry, 8 bytes.
struct IndexEntry {
    Le32 recordNumber;  // 0-based record of ZETT.KE3
    Le32 dateKey;       // the card's date when the entry was inserted
};

static_assert(sizeof(LetterRecord) == 6113 && alignof(LetterRecord) == 1);
static_assert(offsetof(LetterRecord, date) == 0);
static_assert(offsetof(LetterRecord, recipient) == 4);
static_assert(offsetof(LetterRecord, attention) == 55);
static_assert(offsetof(LetterRecord, fax) == 106);
static_assert(offsetof(LetterRecord, phone) == 157);
static_assert(offsetof(LetterRecord, pages) == 208);
static_assert(offsetof(LetterRecord, lines) == 259);
static_assert(sizeof(PString<80>) == 81);
static_assert(offsetof(LetterRecord, kind) == 6010);
static_assert(offsetof(LetterRecord, street) == 6011);
static_assert(offsetof(LetterRecord, city) == 6062);
static_assert(sizeof(IndexEntry) == 8 && alignof(IndexEntry) == 1);
static_assert(offsetof(IndexEntry, recordNumber) == 0);
static_assert(offsetof(IndexEntry, dateKey) == 4);

// Every string field of a record, for code that treats them alike.
// Visits fn(name, field) with field a PString<50> or PString<80>.
template <typename Record, typename Fn>
void ForEachStringField(Record& r, Fn&& fn) {
    fn("recipient", r.recipient);
    fn("attention", r.attention);
    fn("fax", r.fax);
    fn("phone", r.phone);
    fn("pages", r.pages);
    for (int i = 0; i < kLetterLines; ++i) fn("line", r.lines[i]);
    fn("street", r.street);
    fn("city", r.city);
}

// The card file's one rule for a damaged string length (a length byte above
// the field's capacity): it is cut to the capacity, so that the field reads
// as its whole stored text. Every reader of a card for use (the letter list,
// the form, zettutil's output) applies it; cardcheck reports such a length.
template <std::size_t N>
void CutDamagedLength(PString<N>& field) {
    if (field.damaged()) field.len = static_cast<uint8_t>(N);
}
inline void CutDamagedLengths(LetterRecord& r) {
    ForEachStringField(r, [](const char*, auto& field) { CutDamagedLength(field); });
}
