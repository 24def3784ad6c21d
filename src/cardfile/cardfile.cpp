#include "cardfile/cardfile.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

#include "cardfile/cardindex.h"
#include "runtime/lastioresult.h"
#include "runtime/programdir.h"
#include "util/dates.h"
#include "platform/atomicfile.h"
#include "platform/durableappend.h"

CardFile* Cards = nullptr;

namespace {

constexpr uint32_t kRecordSize = sizeof(LetterRecord);
constexpr uint32_t kEntrySize = sizeof(IndexEntry);
constexpr std::size_t kMaxBaseName = 64;

uint16_t Result() { return platform::ioResult(); }

// Reads every whole entry of the index; the index position is left at the end.
uint16_t ReadAllEntries(CardFile& cf, std::vector<IndexEntry>& entries) {
    int64_t count = cf.index.fileSize();
    cf.index.seek(0);
    if (uint16_t r = Result()) return r;
    entries.resize(static_cast<std::size_t>(count));
    uint32_t got = 0;
    if (count > 0) cf.index.blockRead(entries.data(), static_cast<uint32_t>(count), &got);
    if (uint16_t r = Result()) return r;
    if (got != count) return 100;
    return 0;
}

// Opens the index again at the position after a replacement; 0 or the
// error, with the index left closed.
uint16_t ReopenIndex(CardFile& cf, int64_t position) {
    if (int e = platform::durableStep("reopen")) return platform::dosErrorFromErrno(e, false);
    cf.index.reset(kEntrySize);
    cf.index.seek(position);
    uint16_t r = Result();
    if (r != 0 && cf.index.isOpen()) {
        cf.index.close();
        Result();
    }
    return r;
}

// An index whose reopening after a replacement failed is opened again at
// its next use; 0 or the error.
uint16_t IndexReady(CardFile& cf) {
    if (cf.index.isOpen() || !cf.opened || !cf.data.isOpen()) return 0;
    return ReopenIndex(cf, 0);
}

// Puts a new index in place of the old one and reopens it at the position.
// Once the new index is in place the change is made (cf.changed), whatever
// fails after it: a folder that cannot be forced to the disk is reported;
// an index that cannot be opened again is tried again at its next use.
uint16_t ReplaceIndex(CardFile& cf, const std::vector<IndexEntry>& entries, int64_t position) {
    std::string bytes(reinterpret_cast<const char*>(entries.data()), entries.size() * kEntrySize);
    bool replaced = false;
    uint16_t r = platform::replaceFile(cf.indexName, cf.newIndexName, bytes, &replaced);
    if (!replaced) return r;
    cf.changed = true;
    // The open index still refers to the replaced file.
    if (cf.index.isOpen()) cf.index.close();
    Result();
    ReopenIndex(cf, position);
    return r;
}

// Builds the index of an existing data file whose index is missing.
uint16_t RebuildIndex(CardFile& cf) {
    int64_t count = cf.data.fileSize();
    cf.data.seek(0);
    if (uint16_t r = Result()) return r;
    std::vector<int32_t> dates;
    dates.reserve(static_cast<std::size_t>(count));
    std::vector<LetterRecord> chunk(64);
    while (static_cast<int64_t>(dates.size()) < count) {
        uint32_t got = 0;
        cf.data.blockRead(chunk.data(), static_cast<uint32_t>(chunk.size()), &got);
        if (uint16_t r = Result()) return r;
        if (got == 0) break;
        for (uint32_t i = 0; i < got; ++i) dates.push_back(chunk[i].date.get());
    }
    return ReplaceIndex(cf, IndexForRecords(dates), 0);
}

void CutDamagedLengths(LetterRecord& r) {
    ForEachStringField(r, [](const char*, auto& field) {
        if (field.damaged()) field.len = static_cast<uint8_t>(field.capacity);
    });
}

// Appends the record buffer to the data file and forces it to the disk;
// returns its record number, or -1 with LastIoResult set. The data file
// reaches its new length in one step, so a crash leaves whole records only;
// a record appended before the index names it stays behind unreferenced,
// like a removed card.
int64_t AppendRecord(CardFile& cf) {
    if (!cf.data.isOpen()) {
        LastIoResult = 103;
        return -1;
    }
    std::string_view bytes(reinterpret_cast<const char*>(&cf.record), sizeof cf.record);
    int64_t n = 0;
    LastIoResult = platform::appendRecordsDurably(cf.data.name(), kRecordSize, bytes, n);
    if (LastIoResult == 0 && n > INT32_MAX) LastIoResult = platform::kWriteError;  // record numbers are 32-bit
    return LastIoResult == 0 ? n : -1;
}

// A changed card that keeps its date: the record buffer is appended as a
// new record, then the index is replaced once, with the entry that
// ReadEntry read (one place before the position) naming the new record.
// The old record is never written over, so that after a crash at any
// moment the card is the old or the new one.
void StoreInPlace(CardFile& cf) {
    int64_t position = cf.index.filePos();
    if (uint16_t r = Result()) {
        LastIoResult = r;
        return;
    }
    std::vector<IndexEntry> entries;
    if (uint16_t r = ReadAllEntries(cf, entries)) {
        LastIoResult = r;
        return;
    }
    cf.index.seek(position);
    Result();
    if (position < 1 || position > static_cast<int64_t>(entries.size())) {
        LastIoResult = 100;
        return;
    }
    // Only a card that was read is stored in its place: the entry must name
    // a record of the data file.
    int32_t old = cf.entry.recordNumber.get();
    int64_t records = cf.data.fileSize();
    if (uint16_t r = Result()) {
        LastIoResult = r;
        return;
    }
    if (old < 0 || old >= records) {
        LastIoResult = 100;
        return;
    }
    int64_t n = AppendRecord(cf);
    if (n < 0) return;
    IndexEntry stored = MakeEntry(static_cast<int32_t>(n), cf.entry.dateKey.get());
    entries[static_cast<std::size_t>(position - 1)] = stored;
    cf.entry = stored;
    LastIoResult = ReplaceIndex(cf, entries, position);
}

// Stores the record buffer as a new card; with removePosition >= 0 the
// entry there leaves the index in the same replacement.
void StoreAsNew(CardFile& cf, int64_t removePosition = -1) {
    std::vector<IndexEntry> entries;
    // The entry to remove must exist before anything is written.
    if (removePosition >= 0) {
        if (uint16_t r = ReadAllEntries(cf, entries)) {
            LastIoResult = r;
            return;
        }
        if (removePosition >= static_cast<int64_t>(entries.size())) {
            LastIoResult = 100;
            return;
        }
    }
    int64_t n = AppendRecord(cf);
    if (n < 0) return;

    IndexEntry added = MakeEntry(static_cast<int32_t>(n), cf.record.date.get());
    if (uint16_t r = ReadAllEntries(cf, entries)) {
        LastIoResult = r;
        return;
    }
    if (removePosition >= 0) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(removePosition));
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(entries, added.dateKey.get())), added);
    cf.entry = added;
    LastIoResult = ReplaceIndex(cf, entries, static_cast<int64_t>(entries.size()));
}

}  // namespace

CardFile* OpenCardFile(std::string_view baseName) {
    auto* cf = new CardFile;
    cf->opened = 1;
    std::string base = ProgramDir + std::string(baseName.substr(0, kMaxBaseName));
    cf->data.assign(base + ".KE3");
    cf->index.assign(base + ".KI3");
    cf->indexName = base + ".KI3";
    cf->newIndexName = base + ".KI$";

    cf->data.reset(kRecordSize);
    uint16_t r = Result();
    if (r == 0) {
        cf->index.reset(kEntrySize);
        r = Result();
        if (r == 2) r = RebuildIndex(*cf);
    } else if (r == 2) {
        cf->data.rewrite(kRecordSize);
        cf->index.rewrite(kEntrySize);
        r = Result();
    }
    if (r != 0) {
        if (cf->data.isOpen()) cf->data.close();
        if (cf->index.isOpen()) cf->index.close();
        Result();
        cf->opened = 0;
    }
    LastIoResult = r;
    return cf;
}

void CloseCardFile(CardFile*& cards, bool freeObject) {
    if (!cards) return;
    cards->data.close();
    cards->index.close();
    cards->opened = 0;
    LastIoResult = Result();
    if (freeObject) {
        delete cards;
        cards = nullptr;
    }
}

int32_t EntryCount(CardFile& cf) {
    if ((LastIoResult = IndexReady(cf)) != 0) return 0;
    int64_t n = cf.index.fileSize();
    LastIoResult = Result();
    return static_cast<int32_t>(n);
}

void SeekEntry(CardFile& cf, int32_t n) {
    if ((LastIoResult = IndexReady(cf)) != 0) return;
    cf.index.seek(n);
    LastIoResult = Result();
}

namespace {

// Reads the entry at the index position (the position advances by one);
// its record number, or -1 with LastIoResult set.
int32_t ReadIndexEntry(CardFile& cf) {
    if ((LastIoResult = IndexReady(cf)) != 0) return -1;
    IndexEntry e;
    cf.index.read(&e);
    if ((LastIoResult = Result()) != 0) return -1;
    cf.entry = e;
    int32_t n = e.recordNumber.get();
    if (n < 0) LastIoResult = 100;
    return n < 0 ? -1 : n;
}

}  // namespace

bool ReadEntry(CardFile& cf) {
    int32_t n = ReadIndexEntry(cf);
    if (n < 0) return false;
    LetterRecord record;
    cf.data.seek(n);
    cf.data.read(&record);
    if ((LastIoResult = Result()) != 0) return false;
    CutDamagedLengths(record);
    cf.record = record;
    return true;
}

bool ReadEntryHead(CardFile& cf, LetterRecord& head) {
    int32_t n = ReadIndexEntry(cf);
    if (n < 0) return false;
    cf.data.seek(n);
    cf.data.readFront(&head, offsetof(LetterRecord, lines));
    if ((LastIoResult = Result()) != 0) return false;
    for (auto* field : {&head.recipient, &head.attention, &head.fax, &head.phone, &head.pages})
        if (field->damaged()) field->len = static_cast<uint8_t>(field->capacity);
    return true;
}

void StoreRecord(CardFile& cf, bool asNew) {
    cf.changed = false;
    if ((LastIoResult = IndexReady(cf)) != 0) return;
    if (asNew) StoreAsNew(cf);
    else StoreInPlace(cf);
}

void StoreMoved(CardFile& cf, int32_t oldPosition) {
    cf.changed = false;
    if ((LastIoResult = IndexReady(cf)) != 0) return;
    if (oldPosition < 0) {
        LastIoResult = 100;
        return;
    }
    StoreAsNew(cf, oldPosition);
}

void RemoveEntry(CardFile& cf) {
    cf.changed = false;
    if ((LastIoResult = IndexReady(cf)) != 0) return;
    int64_t position = cf.index.filePos();
    if ((LastIoResult = Result()) != 0) return;
    std::vector<IndexEntry> entries;
    if ((LastIoResult = ReadAllEntries(cf, entries)) != 0) return;
    if (entries.empty()) return;
    if (position < 0 || position >= static_cast<int64_t>(entries.size())) {
        cf.index.seek(position);
        Result();
        LastIoResult = 100;
        return;
    }
    cf.entry = entries[static_cast<std::size_t>(position)];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
    LastIoResult = ReplaceIndex(cf, entries, static_cast<int64_t>(entries.size()));
}

void ClearRecord(CardFile& cf) {
    std::memset(&cf.record, 0, sizeof cf.record);
    cf.record.date.set(Today());
    cf.record.kind = 1;
}

void ResetCardFile() {
    delete Cards;
    Cards = nullptr;
}
