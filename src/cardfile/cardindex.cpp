#include "cardfile/cardindex.h"

#include <algorithm>

IndexEntry MakeEntry(int32_t recordNumber, int32_t dateKey) {
    IndexEntry e;
    e.recordNumber.set(recordNumber);
    e.dateKey.set(dateKey);
    return e;
}

std::size_t InsertionPoint(const std::vector<IndexEntry>& index, int32_t key) {
    // A linear scan, not a binary search: in a damaged, unsorted index the
    // first greater key still decides.
    for (std::size_t i = 0; i < index.size(); ++i)
        if (index[i].dateKey.get() > key) return i;
    return index.size();
}

std::vector<IndexEntry> IndexForRecords(const std::vector<int32_t>& dates) {
    std::vector<IndexEntry> index;
    index.reserve(dates.size());
    for (std::size_t i = 0; i < dates.size(); ++i) index.push_back(MakeEntry(static_cast<int32_t>(i), dates[i]));
    std::stable_sort(index.begin(), index.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return a.dateKey.get() < b.dateKey.get(); });
    return index;
}
