#include "cardfile/cardfile.h"

#include <cstddef>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "cardfile/cardindex.h"
#include "cardfile/durablechange.h"
#include "runtime/programdir.h"
#include "platform/atomicfile.h"
#include "platform/readonlyfile.h"
#include "util/dates.h"

CardFile* Cards = nullptr;

namespace {

using platform::Status;

constexpr uint32_t kRecordSize = sizeof(LetterRecord);
constexpr uint32_t kEntrySize = sizeof(IndexEntry);
constexpr std::size_t kMaxBaseName = 64;

// Reads every whole entry of the index; the index position is left at the end.
Status ReadAllEntries(CardFile& cf, std::vector<IndexEntry>& entries) {
    int64_t count = 0;
    Status status = cf.index.fileSize(count);
    if (status.isOk()) status = cf.index.seek(0);
    if (!status.isOk()) return status;
    entries.resize(static_cast<std::size_t>(count));
    uint32_t got = 0;
    if (count > 0) status = cf.index.blockRead(entries.data(), static_cast<uint32_t>(count), &got);
    if (!status.isOk()) return status;
    if (got != count) return Status::error(100, cf.indexName);
    return Status::ok();
}

// Opens the index again at the position after a replacement; on an error
// the index is left closed.
Status ReopenIndex(CardFile& cf, int64_t position) {
    if (int e = platform::durableStep("reopen"))
        return Status::error(platform::dosErrorFromErrno(e, false), cf.indexName);
    Status status = cf.index.reset(kEntrySize);
    if (status.isOk()) status = cf.index.seek(position);
    if (!status.isOk() && cf.index.isOpen()) (void)cf.index.close();  // the first error is the one reported
    return status;
}

// An index whose reopening after a replacement failed is opened again at
// its next use.
Status IndexReady(CardFile& cf) {
    if (cf.index.isOpen() || !cf.opened || !cf.data.isOpen()) return Status::ok();
    return ReopenIndex(cf, 0);
}

// Puts a new index in place of the old one and reopens it at the position.
// Once the new index is in place the change is made (cf.changed), whatever
// fails after it: a folder that cannot be forced to the disk is reported;
// an index that cannot be opened again is tried again at its next use.
Status ReplaceIndex(CardFile& cf, const std::vector<IndexEntry>& entries, int64_t position) {
    bool replaced = false;
    Status status = ReplaceIndexFile(cf.indexName, cf.newIndexName, entries, replaced);
    if (!replaced) return status;
    cf.changed = true;
    // The open index still refers to the replaced file; closing it cannot
    // lose anything, and reopening is tried again at the next use.
    if (cf.index.isOpen()) (void)cf.index.close();
    (void)ReopenIndex(cf, position);
    return status;
}

// Builds the index of an existing data file whose index is missing.
Status RebuildIndex(CardFile& cf) {
    int64_t count = 0;
    Status status = cf.data.fileSize(count);
    if (status.isOk()) status = cf.data.seek(0);
    if (!status.isOk()) return status;
    std::vector<int32_t> dates;
    dates.reserve(static_cast<std::size_t>(count));
    std::vector<LetterRecord> chunk(64);
    while (static_cast<int64_t>(dates.size()) < count) {
        uint32_t got = 0;
        if (status = cf.data.blockRead(chunk.data(), static_cast<uint32_t>(chunk.size()), &got); !status.isOk())
            return status;
        if (got == 0) break;
        for (uint32_t i = 0; i < got; ++i) dates.push_back(chunk[i].date.get());
    }
    return ReplaceIndex(cf, IndexForRecords(dates), 0);
}

// Appends the record buffer to the data file and forces it to the disk;
// its record number goes to number. The data file reaches its new length
// in one step, so a crash leaves whole records only; a record appended
// before the index names it stays behind unreferenced, like a removed card.
Status AppendRecord(CardFile& cf, int64_t& number) {
    if (!cf.data.isOpen()) return Status::error(103, cf.data.name());
    std::string_view bytes(reinterpret_cast<const char*>(&cf.record), sizeof cf.record);
    return AppendLetterRecords(cf.data.name(), bytes, number);
}

// A changed card that keeps its date: the record buffer is appended as a
// new record, then the index is replaced once, with the entry that
// ReadEntry read (one place before the position) naming the new record.
// The old record is never written over, so that after a crash at any
// moment the card is the old or the new one.
Status StoreInPlace(CardFile& cf) {
    int64_t position = 0;
    if (Status status = cf.index.filePos(position); !status.isOk()) return status;
    std::vector<IndexEntry> entries;
    if (Status status = ReadAllEntries(cf, entries); !status.isOk()) return status;
    (void)cf.index.seek(position);  // back where ReadEntry left it; the index is open
    if (position < 1 || position > static_cast<int64_t>(entries.size())) return Status::error(100, cf.indexName);
    // Only a card that was read is stored in its place: the entry must name
    // a record of the data file.
    int32_t old = cf.entry.recordNumber.get();
    int64_t records = 0;
    if (Status status = cf.data.fileSize(records); !status.isOk()) return status;
    if (old < 0 || old >= records) return Status::error(100, cf.data.name());
    int64_t n = 0;
    if (Status status = AppendRecord(cf, n); !status.isOk()) return status;
    IndexEntry stored = MakeEntry(static_cast<int32_t>(n), cf.entry.dateKey.get());
    entries[static_cast<std::size_t>(position - 1)] = stored;
    cf.entry = stored;
    return ReplaceIndex(cf, entries, position);
}

// Stores the record buffer as a new card; with removePosition >= 0 the
// entry there leaves the index in the same replacement.
Status StoreAsNew(CardFile& cf, int64_t removePosition = -1) {
    std::vector<IndexEntry> entries;
    // The entry to remove must exist before anything is written.
    if (removePosition >= 0) {
        if (Status status = ReadAllEntries(cf, entries); !status.isOk()) return status;
        if (removePosition >= static_cast<int64_t>(entries.size())) return Status::error(100, cf.indexName);
    }
    int64_t n = 0;
    if (Status status = AppendRecord(cf, n); !status.isOk()) return status;

    IndexEntry added = MakeEntry(static_cast<int32_t>(n), cf.record.date.get());
    if (Status status = ReadAllEntries(cf, entries); !status.isOk()) return status;
    if (removePosition >= 0) entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(removePosition));
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(entries, added.dateKey.get())), added);
    cf.entry = added;
    return ReplaceIndex(cf, entries, static_cast<int64_t>(entries.size()));
}

// Reads the entry at the index position (the position advances by one)
// into cf.entry; its record number goes to number.
Status ReadIndexEntry(CardFile& cf, int32_t& number) {
    if (Status status = IndexReady(cf); !status.isOk()) return status;
    IndexEntry e;
    if (Status status = cf.index.read(&e); !status.isOk()) return status;
    cf.entry = e;
    number = e.recordNumber.get();
    return number < 0 ? Status::error(100, cf.indexName) : Status::ok();
}

}  // namespace

Status OpenCardFile(std::string_view baseName, CardFile*& cards) {
    auto* cf = cards = new CardFile;
    cf->opened = 1;
    std::string base = ProgramDir + std::string(baseName.substr(0, kMaxBaseName));
    cf->data.assign(base + ".KE3");
    cf->index.assign(base + ".KI3");
    cf->indexName = base + ".KI3";
    cf->newIndexName = base + ".KI$";

    Status status = cf->data.reset(kRecordSize);
    if (status.isOk()) {
        status = cf->index.reset(kEntrySize);
        if (status.code() == 2) status = RebuildIndex(*cf);
    } else if (status.code() == 2) {
        status = cf->data.rewrite(kRecordSize);
        if (status.isOk()) status = cf->index.rewrite(kEntrySize);
    }
    if (!status.isOk()) {
        // The error of the open is the one to report.
        if (cf->data.isOpen()) (void)cf->data.close();
        if (cf->index.isOpen()) (void)cf->index.close();
        cf->opened = 0;
    }
    return status;
}

Status CloseCardFile(CardFile*& cards, bool freeObject) {
    if (!cards) return Status::ok();
    Status status = cards->data.close();
    status.update(cards->index.close());
    cards->opened = 0;
    if (freeObject) {
        delete cards;
        cards = nullptr;
    }
    return status;
}

int32_t EntryCount(CardFile& cf, Status* status) {
    int64_t n = 0;
    Status result = IndexReady(cf);
    if (result.isOk()) result = cf.index.fileSize(n);
    if (status) *status = result;
    return static_cast<int32_t>(n);
}

Status SeekEntry(CardFile& cf, int32_t n) {
    if (Status status = IndexReady(cf); !status.isOk()) return status;
    return cf.index.seek(n);
}

Status ReadEntry(CardFile& cf) {
    int32_t n = 0;
    if (Status status = ReadIndexEntry(cf, n); !status.isOk()) return status;
    LetterRecord record;
    Status status = cf.data.seek(n);
    if (status.isOk()) status = cf.data.read(&record);
    if (!status.isOk()) return status;
    CutDamagedLengths(record);
    cf.record = record;
    return status;
}

Status ReadEntryHead(CardFile& cf, LetterRecord& head) {
    int32_t n = 0;
    if (Status status = ReadIndexEntry(cf, n); !status.isOk()) return status;
    Status status = cf.data.seek(n);
    if (status.isOk()) status = cf.data.readFront(&head, offsetof(LetterRecord, lines));
    if (!status.isOk()) return status;
    for (auto* field : {&head.recipient, &head.attention, &head.fax, &head.phone, &head.pages})
        CutDamagedLength(*field);
    return status;
}

namespace {

// What the search found at one position.
enum class HeadLook : uint8_t { NoMatch, Match, Unreadable };

HeadLook LookAtHead(const platform::ReadOnlyFile& data, int32_t n,
                    const std::function<bool(const LetterRecord&)>& matches) {
    if (n < 0 || static_cast<int64_t>(n) + 1 > data.size() / kRecordSize) return HeadLook::Unreadable;
    LetterRecord head;
    if (data.readAt(static_cast<int64_t>(n) * kRecordSize, &head, offsetof(LetterRecord, lines)) != 0)
        return HeadLook::Unreadable;
    for (auto* field : {&head.recipient, &head.attention, &head.fax, &head.phone, &head.pages})
        CutDamagedLength(*field);
    return matches(head) ? HeadLook::Match : HeadLook::NoMatch;
}

// The first position of [begin, end) that is a match or cannot be read, or
// end: the range is cut into one piece per thread, each piece ending at its
// own first such position.
std::size_t FirstFinding(const std::vector<IndexEntry>& entries, std::size_t begin, std::size_t end,
                         const std::vector<platform::ReadOnlyFile>& files, std::size_t pieces,
                         const std::function<bool(const LetterRecord&)>& matches) {
    std::vector<std::size_t> firsts(pieces, end);
    auto piece = [&](std::size_t p) {
        std::size_t b = begin + (end - begin) * p / pieces, e = begin + (end - begin) * (p + 1) / pieces;
        for (std::size_t i = b; i < e; ++i)
            if (LookAtHead(files[p], entries[i].recordNumber.get(), matches) != HeadLook::NoMatch) {
                firsts[p] = i;
                return;
            }
    };
    std::vector<std::thread> helpers;
    for (std::size_t p = 1; p < pieces; ++p) helpers.emplace_back(piece, p);
    piece(0);
    for (std::thread& t : helpers) t.join();
    return *std::min_element(firsts.begin(), firsts.end());
}

}  // namespace

Status FindEntryHead(CardFile& cf, int32_t from, const std::function<bool(const LetterRecord&)>& matches,
                     int32_t& found) {
    found = -1;
    std::vector<IndexEntry> entries;
    if (Status status = IndexReady(cf); !status.isOk()) return status;
    if (Status status = ReadAllEntries(cf, entries); !status.isOk()) return status;
    // The data file is read through descriptors of its own, one per thread
    // (threads sharing one contend for it on every read).
    constexpr unsigned kMaxThreads = 8;
    const unsigned threads = std::max(1u, std::min(kMaxThreads, std::thread::hardware_concurrency()));
    std::vector<platform::ReadOnlyFile> files(threads);
    std::size_t usable = 1;
    if (files[0].open(cf.data.name()) != 0) return cf.index.seek(std::max<int32_t>(from, 0));
    while (usable < files.size() && files[0].openAgain(files[usable]) == 0) ++usable;
    // Stretches of the index that grow from a few cards, so that a match
    // near the start costs little and a long search few thread starts.
    std::size_t at = static_cast<std::size_t>(std::max<int32_t>(from, 0)), stretch = 256;
    while (at < entries.size()) {
        const std::size_t end = std::min(entries.size(), at + stretch);
        const std::size_t pieces = stretch < 2048 ? 1 : usable;
        const std::size_t first = FirstFinding(entries, at, end, files, pieces, matches);
        if (first < end) {
            const IndexEntry& e = entries[first];
            if (LookAtHead(files[0], e.recordNumber.get(), matches) == HeadLook::Match) found = static_cast<int32_t>(first);
            return cf.index.seek(static_cast<int64_t>(first) + 1);
        }
        at = end;
        stretch = std::min<std::size_t>(stretch * 4, 32768);
    }
    return cf.index.seek(static_cast<int64_t>(at));
}

Status StoreRecord(CardFile& cf, bool asNew) {
    cf.changed = false;
    if (Status status = IndexReady(cf); !status.isOk()) return status;
    return asNew ? StoreAsNew(cf) : StoreInPlace(cf);
}

Status StoreMoved(CardFile& cf, int32_t oldPosition) {
    cf.changed = false;
    if (Status status = IndexReady(cf); !status.isOk()) return status;
    if (oldPosition < 0) return Status::error(100, cf.indexName);
    return StoreAsNew(cf, oldPosition);
}

Status RemoveEntry(CardFile& cf) {
    cf.changed = false;
    if (Status status = IndexReady(cf); !status.isOk()) return status;
    int64_t position = 0;
    if (Status status = cf.index.filePos(position); !status.isOk()) return status;
    std::vector<IndexEntry> entries;
    if (Status status = ReadAllEntries(cf, entries); !status.isOk()) return status;
    if (entries.empty()) return Status::ok();
    if (position < 0 || position >= static_cast<int64_t>(entries.size())) {
        (void)cf.index.seek(position);  // back where it was; the index is open
        return Status::error(100, cf.indexName);
    }
    cf.entry = entries[static_cast<std::size_t>(position)];
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
    return ReplaceIndex(cf, entries, static_cast<int64_t>(entries.size()));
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
