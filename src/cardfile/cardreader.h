// A read-only look at the card file of a program folder, for the companion
// command: nothing is created, repaired or written, and records are served
// as they lie on disk.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cardfile/letterrecord.h"
#include "platform/files.h"

class CardReader {
public:
    // Opens ZETT.KE3 and ZETT.KI3 of the folder (which ends in a separator)
    // for reading. Missing files are no error: a missing data file reads as
    // empty, a missing index as the one the program would rebuild. Returns 0
    // or the DOS error code of a file that exists but cannot be read.
    uint16_t open(const std::string& folder);

    bool dataFound() const { return dataFound_; }
    bool indexFound() const { return indexFound_; }
    int64_t dataBytes() const { return dataBytes_; }
    int64_t indexBytes() const { return indexBytes_; }
    int64_t dataRecords() const { return dataBytes_ / static_cast<int64_t>(sizeof(LetterRecord)); }
    // The whole entries of the index, in index order.
    const std::vector<IndexEntry>& entries() const { return entries_; }

    // Reads data record n as it is on disk; false when it is not there whole.
    bool readRecord(int32_t n, LetterRecord& out);

private:
    uint16_t readIndex(platform::DosFile& index);
    uint16_t rebuildIndex();
    platform::DosFile data_;
    bool dataFound_ = false, indexFound_ = false;
    int64_t dataBytes_ = 0, indexBytes_ = 0;
    std::vector<IndexEntry> entries_;
};
