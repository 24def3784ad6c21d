// A read-only look at the card file of a program folder, for the companion
// command: nothing is created, repaired or written, and records are served
// as they lie on disk.
//
// Whole-file work (list, check, export) goes through scanRecords, which
// reads only the part of each record asked for, in file order, on several
// threads at once: the index names the records in date order, which is
// rarely the order on disk.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cardfile/letterrecord.h"
#include "platform/readonlyfile.h"

class CardReader {
public:
    // Opens ZETT.KE3 and ZETT.KI3 of the folder (which ends in a separator)
    // for reading. Missing files are no error: a missing data file reads as
    // empty, a missing index as the one the program would rebuild. Returns 0
    // or the DOS error code of a file that exists but cannot be read (5 for
    // anything but a regular file).
    uint16_t open(const std::string& folder);

    bool dataFound() const { return dataFound_; }
    bool indexFound() const { return indexFound_; }
    int64_t dataBytes() const { return dataBytes_; }
    int64_t indexBytes() const { return indexBytes_; }
    int64_t dataRecords() const { return dataBytes_ / static_cast<int64_t>(sizeof(LetterRecord)); }
    // The whole entries of the index, in index order.
    const std::vector<IndexEntry>& entries() const { return entries_; }
    // True when the record number lies whole in the data file.
    bool holds(int32_t n) const { return n >= 0 && n < dataRecords(); }

    // Reads data record n as it is on disk; false when it is not there whole.
    bool readRecord(int32_t n, LetterRecord& out);

    // Calls fn(worker, n, bytes) once for every record n that an entry
    // names and that lies whole in the data file, with the first `bytes`
    // bytes of the record (at most a whole record). fn is called from
    // several threads at once, in no particular order: it may only write
    // what belongs to n, or to worker (below kScanWorkers), which names the
    // calling thread: no two threads call with one worker at once.
    // Returns 0, or the DOS code of a failed read (100 when the data file
    // shrank while it was read); fn may then have missed records.
    static constexpr unsigned kScanWorkers = 12;
    using RecordFn = std::function<void(unsigned worker, int32_t n, const uint8_t* bytes)>;
    uint16_t scanRecords(uint32_t bytes, const RecordFn& fn);

private:
    uint16_t readIndex(platform::ReadOnlyFile& index);
    uint16_t rebuildIndex();
    uint16_t scan(const std::vector<uint8_t>& wanted, uint32_t bytes, const RecordFn& fn);
    platform::ReadOnlyFile data_;
    bool dataFound_ = false, indexFound_ = false;
    int64_t dataBytes_ = 0, indexBytes_ = 0;
    std::vector<IndexEntry> entries_;
};
