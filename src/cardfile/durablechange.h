// The one way a change reaches the card file on disk, for storing,
// changing, removing, importing and compacting: new records are appended
// to ZETT.KE3 and forced to the disk first, then the index ZETT.KI3 is
// replaced once, durably. However the process ends, the index names the
// old records or the new ones; a record appended before a crash stays
// behind in ZETT.KE3, named by no entry (zettutil compact drops it).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/cardindex.h"
#include "platform/status.h"

// Appends whole letter records (a multiple of the record size) behind the
// last whole record of the data file, creating it when missing, and forces
// them to the disk; firstRecord gets the number of the first. A record
// number beyond 32 bits is a write error (101): the index cannot name it.
platform::Status AppendLetterRecords(const std::string& dataName, std::string_view records, int64_t& firstRecord);

// Replaces the index file by the entries through the temporary name beside
// it. replaced tells whether the new index is in place: then the change is
// made, even when the status reports that the folder could not be forced
// to the disk afterwards.
platform::Status ReplaceIndexFile(const std::string& indexName, const std::string& tempName,
                                  const std::vector<IndexEntry>& entries, bool& replaced);
