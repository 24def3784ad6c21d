// The date order of the index, kept apart from the files so that the card
// file and the read-only tools share it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cardfile/letterrecord.h"

// Where a new entry with this key goes: in front of the first entry with a
// greater key (signed), so that equal keys stay in the order of insertion.
std::size_t InsertionPoint(const std::vector<IndexEntry>& index, int32_t key);

// An index for data records whose dates are given in record order: one
// entry per record, sorted by date, equal dates in record order.
std::vector<IndexEntry> IndexForRecords(const std::vector<int32_t>& dates);

IndexEntry MakeEntry(int32_t recordNumber, int32_t dateKey);
