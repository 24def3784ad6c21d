#include "cardfile/cardfile.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "cardfile/cardindex.h"
#include "runtime/lastioresult.h"
#include "runtime/programdir.h"
#include "util/dates.h"
#include "platform/atomicfile.h"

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

// Puts a new index in place of the old one and reopens it at the position.
uint16_t ReplaceIndex(CardFile& cf, const std::vector<IndexEntry>& entries, int64_t position) {
    std::string bytes(reinterpret_cast<const char*>(entries.data()), entries.size() * kEntrySize);
    if (uint16_t r = platform::replaceFile(cf.indexName, cf.newIndexName, bytes)) return r;
    // The open index still refers to the replaced file.
    cf.index.close();
    Result();
    cf.index.reset(kEntrySize);
    cf.index.seek(position);
    return Result();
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

bool SameEntry(const IndexEntry& a, const IndexEntry& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void StoreInPlace(CardFile& cf) {
    // The entry that ReadEntry read lies one place before the position. It
    // is written back only if it differs from the one on disk.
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
    if (!SameEntry(entries[position - 1], cf.entry)) {
        entries[position - 1] = cf.entry;
        if (uint16_t r = ReplaceIndex(cf, entries, position)) {
            LastIoResult = r;
            return;
        }
    }
    // Only an existing record is overwritten; the data file does not grow here.
    int32_t n = cf.entry.recordNumber.get();
    int64_t records = cf.data.fileSize();
    if (uint16_t r = Result()) {
        LastIoResult = r;
        return;
    }
    if (n < 0 || n >= records) {
        LastIoResult = 100;
        return;
    }
    cf.data.seek(n);
    cf.data.write(&cf.record);
    cf.data.flush();
    LastIoResult = Result();
}

// Appends the record buffer to the data file and forces it to the disk;
// returns its record number, or -1 with LastIoResult set.
int64_t AppendRecord(CardFile& cf) {
    // The record goes to the disk first; a crash before the index is
    // replaced leaves it behind without an entry, like a removed card.
    if (int e = platform::durableStep("append")) {
        LastIoResult = platform::dosErrorFromErrno(e, true);
        return -1;
    }
    int64_t n = cf.data.fileSize();
    cf.data.seek(n);
    cf.data.write(&cf.record);
    cf.data.flush();
    LastIoResult = Result();
    if (LastIoResult != 0) return -1;
    platform::durableStep("appended");
    return n;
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
    int64_t n = cf.index.fileSize();
    LastIoResult = Result();
    return static_cast<int32_t>(n);
}

void SeekEntry(CardFile& cf, int32_t n) {
    cf.index.seek(n);
    LastIoResult = Result();
}

namespace {

// Reads the entry at the index position (the position advances by one);
// its record number, or -1 with LastIoResult set.
int32_t ReadIndexEntry(CardFile& cf) {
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
    if (asNew) StoreAsNew(cf);
    else StoreInPlace(cf);
}

void StoreMoved(CardFile& cf, int32_t oldPosition) {
    if (oldPosition < 0) {
        LastIoResult = 100;
        return;
    }
    StoreAsNew(cf, oldPosition);
}

void RemoveEntry(CardFile& cf) {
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
