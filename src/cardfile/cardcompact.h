// Compaction of a card file: the records of ZETT.KE3 that no index entry
// names (removed cards, earlier versions of changed ones) are dropped.
#pragma once
#include <cstdint>
#include <string>

struct CompactResult {
    uint16_t error = 0;    // 0, or the DOS code of a failed read or write
    bool damaged = false;  // refused: see problem
    std::string problem;   // why the card file was not compacted (ASCII)
    int64_t dropped = 0;   // records dropped
    int64_t kept = 0;      // records ZETT.KE3 holds afterwards
};

// Compacts ZETT.KE3 and ZETT.KI3 of the folder (ending in a separator); the
// caller holds the folder's lock. The cards and their order stay as they
// are, byte for byte: the named records that lie behind the first unnamed
// one are copied into unnamed places further up and forced to the disk,
// the index is replaced once to name the copies, then ZETT.KE3 is cut
// behind the last named record. So every moment, a crash included, leaves
// the same cards, and a card file left half compacted is compacted by the
// next run. Refused, writing nothing, when ZETT.KI3 is missing or names a
// record that ZETT.KE3 does not hold. A missing ZETT.KE3 is nothing to do.
CompactResult CompactCardFile(const std::string& folder);
