#include "cardfile/cardcompact.h"

#include <vector>

#include "cardfile/cardindex.h"
#include "cardfile/cardreader.h"
#include "cardfile/durablechange.h"
#include "platform/files.h"

namespace {

constexpr uint32_t kRecordSize = sizeof(LetterRecord);

// The damage that keeps a card file from being compacted, or empty.
std::string Damage(const CardReader& reader) {
    if (!reader.indexFound()) return "ZETT.KI3 is missing (zett rebuilds it from every record of ZETT.KE3)";
    const std::vector<IndexEntry>& entries = reader.entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!reader.holds(entries[i].recordNumber.get()))
            return "card " + std::to_string(i + 1) + " names record " + std::to_string(entries[i].recordNumber.get()) +
                   ", which ZETT.KE3 does not hold";
    return {};
}

// Copies every named record behind the first `kept` records into an
// unnamed place among them, in file order; fills moved with the new
// number of each record (the record's own number when it stays). The
// places written are named by no entry, so a crash meanwhile changes no
// card. 0 or the DOS code.
uint16_t MoveRecords(CardReader& reader, const std::string& folder, const std::vector<bool>& named, int64_t kept,
                     std::vector<int32_t>& moved) {
    moved.resize(named.size());
    for (std::size_t n = 0; n < named.size(); ++n) moved[n] = static_cast<int32_t>(n);
    std::size_t hole = 0;
    platform::DosFile data(folder + "ZETT.KE3");
    bool opened = false;
    for (std::size_t n = static_cast<std::size_t>(kept); n < named.size(); ++n) {
        if (!named[n]) continue;
        while (named[hole]) ++hole;
        if (!opened) {
            if (platform::Status status = data.reset(kRecordSize); !status.isOk()) return status.code();
            opened = true;
        }
        LetterRecord record;
        if (!reader.readRecord(static_cast<int32_t>(n), record)) return 100;
        platform::Status status = data.seek(static_cast<int64_t>(hole));
        if (status.isOk()) status = data.write(&record);
        if (!status.isOk()) return status.code();
        moved[n] = static_cast<int32_t>(hole++);
    }
    if (!opened) return 0;
    platform::Status status = data.flush();
    status.update(data.close());
    return status.code();
}

// Cuts ZETT.KE3 behind its first `kept` records and forces the cut to the disk.
uint16_t CutData(const std::string& folder, int64_t kept) {
    platform::DosFile data(folder + "ZETT.KE3");
    platform::Status status = data.reset(kRecordSize);
    if (status.isOk()) status = data.seek(kept);
    if (status.isOk()) status = data.truncate();
    if (status.isOk()) status = data.flush();
    if (data.isOpen()) status.update(data.close());
    return status.code();
}

}  // namespace

CompactResult CompactCardFile(const std::string& folder) {
    CompactResult result;
    CardReader reader;
    if ((result.error = reader.open(folder)) != 0 || !reader.dataFound()) return result;
    if (std::string damage = Damage(reader); !damage.empty()) {
        result.damaged = true;
        result.problem = damage;
        return result;
    }
    std::vector<bool> named(static_cast<std::size_t>(reader.dataRecords()), false);
    for (const IndexEntry& e : reader.entries()) named[static_cast<std::size_t>(e.recordNumber.get())] = true;
    int64_t kept = 0;
    for (bool b : named) kept += b ? 1 : 0;
    result.kept = kept;
    result.dropped = reader.dataRecords() - kept;

    std::vector<int32_t> moved;
    if ((result.error = MoveRecords(reader, folder, named, kept, moved)) != 0) return result;
    std::vector<IndexEntry> entries = reader.entries();
    bool renumbered = false;
    for (IndexEntry& e : entries) {
        int32_t n = moved[static_cast<std::size_t>(e.recordNumber.get())];
        renumbered = renumbered || n != e.recordNumber.get();
        e = MakeEntry(n, e.dateKey.get());
    }
    // The new index must be on the disk before the records it no longer
    // names are cut away: a folder that cannot be forced stops here.
    if (renumbered) {
        bool replaced = false;
        result.error = ReplaceIndexFile(folder + "ZETT.KI3", folder + "ZETT.KI$", entries, replaced).code();
        if (result.error != 0) return result;
    }
    if (reader.dataBytes() > kept * static_cast<int64_t>(kRecordSize)) result.error = CutData(folder, kept);
    return result;
}
