/*
 * Serves cards from a folder's two files: open takes the sizes and loads the index, or derives one
 * in memory from the date at the start of each data record when the index file is missing. Passes
 * over many records mark the wanted ones in a byte per record and go through scan, where the
 * calling thread and its helpers draw units of neighbouring records from one atomic counter. Each
 * thread has its own file handle, batch and buffer; they share the marks, the counter and the
 * first failure code. open must come first, since its data size bounds every record number.
 */
#include "cardfile/cardreader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include "cardfile/cardindex.h"
#include "platform/files.h"
#include "platform/readbatch.h"

namespace {

constexpr uint32_t kRecordSize = sizeof(LetterRecord);
constexpr uint32_t kEntrySize = sizeof(IndexEntry);
// Whole records are read in runs of this many (about 190 KB, which stays
// in the processor's cache while it is worked through); parts of records
// in batches (ReadBatch), in units of this many records handed to one thread.
constexpr int64_t kRunRecords = 32;
constexpr int64_t kPartUnitRecords = 1024;
constexpr unsigned kMaxThreads = CardReader::kScanWorkers;

// At most one thread per unit, so no helper starts without work: 3 units on 8 cores give 3
// threads. hardware_concurrency may return 0 for unknown, which counts as 1.
unsigned ThreadCount(int64_t units) {
    unsigned n = std::max(1u, std::min(kMaxThreads, std::thread::hardware_concurrency()));
    return static_cast<unsigned>(std::min<int64_t>(n, units));
}

// Reads the first `bytes` bytes of every wanted record of [first, end),
// ReadBatch::kBatch records at a time, and hands them to fn.
uint16_t ReadParts(platform::ReadBatch& batch, const std::vector<uint8_t>& wanted, int64_t first, int64_t end,
                   uint32_t bytes, std::vector<uint8_t>& buffer, unsigned worker, const CardReader::RecordFn& fn) {
    std::array<platform::ReadPiece, platform::ReadBatch::kBatch> pieces;
    std::array<int32_t, platform::ReadBatch::kBatch> numbers;
    for (int64_t n = first; n < end;) {
        // Slots are filled without gaps, so numbers keeps which record each holds: wanted records
        // 5 and 9 land in slots 0 and 1. ReadUnit has trimmed the range to end on a wanted record,
        // so count is never 0 here.
        std::size_t count = 0;
        for (; n < end && count < pieces.size(); ++n) {
            if (!wanted[n]) continue;
            pieces[count] = {n * kRecordSize, buffer.data() + count * bytes, bytes};
            numbers[count++] = static_cast<int32_t>(n);
        }
        if (uint16_t r = batch.read(pieces.data(), count)) return r;
        // The next round overwrites the buffer, so the bytes are valid only during the call.
        for (std::size_t i = 0; i < count; ++i) fn(worker, numbers[i], buffer.data() + i * bytes);
    }
    return 0;
}

// Reads the wanted records of [first, end) of one unit: whole records in
// one read, parts of records through the batch.
uint16_t ReadUnit(const platform::ReadOnlyFile& data, platform::ReadBatch& batch, const std::vector<uint8_t>& wanted,
                  int64_t first, int64_t end, uint32_t bytes, std::vector<uint8_t>& buffer, unsigned worker,
                  const CardReader::RecordFn& fn) {
    while (first < end && !wanted[first]) ++first;
    while (end > first && !wanted[end - 1]) --end;
    if (first == end) return 0;
    if (bytes < kRecordSize) return ReadParts(batch, wanted, first, end, bytes, buffer, worker, fn);
    // With records 3 and 7 wanted, this reads 3 to 7 at once; those between are skipped below.
    if (uint16_t r =
            data.readAt(first * kRecordSize, buffer.data(), static_cast<std::size_t>(end - first) * kRecordSize))
        return r;
    for (int64_t n = first; n < end; ++n)
        if (wanted[n]) fn(worker, static_cast<int32_t>(n), buffer.data() + (n - first) * kRecordSize);
    return 0;
}

}  // namespace

uint16_t CardReader::open(const std::string& folder) {
    std::string dataName = folder + "ZETT.KE3", indexName = folder + "ZETT.KI3";
    dataFound_ = platform::fileExists(dataName);
    indexFound_ = platform::fileExists(indexName);
    entries_.clear();
    dataBytes_ = indexBytes_ = 0;
    data_.close();
    if (dataFound_) {
        if (uint16_t r = data_.open(dataName)) return r;
        dataBytes_ = data_.size();
    }
    if (indexFound_) {
        platform::ReadOnlyFile index;
        if (uint16_t r = index.open(indexName)) return r;
        indexBytes_ = index.size();
        return readIndex(index);
    }
    return dataFound_ ? rebuildIndex() : 0;
}

uint16_t CardReader::readIndex(platform::ReadOnlyFile& index) {
    // The division drops an incomplete entry at the end of the file.
    entries_.resize(static_cast<std::size_t>(indexBytes_ / kEntrySize));
    if (entries_.empty()) return 0;
    return index.readAt(0, entries_.data(), entries_.size() * kEntrySize);
}

uint16_t CardReader::rebuildIndex() {
    std::vector<int32_t> dates(static_cast<std::size_t>(dataRecords()));
    std::vector<uint8_t> all(dates.size(), 1);
    uint16_t r = scan(all, sizeof(Le32), [&](unsigned, int32_t n, const uint8_t* bytes) {
        Le32 date;
        std::copy(bytes, bytes + sizeof date, reinterpret_cast<uint8_t*>(&date));
        // No lock is needed: each record number comes up once, so no two threads write the same
        // element.
        dates[n] = date.get();
    });
    // After a failure some dates may still be 0 and would sort wrongly, so no index is built from
    // them.
    if (r) return r;
    entries_ = IndexForRecords(dates);
    return 0;
}

bool CardReader::readRecord(int32_t n, LetterRecord& out) {
    if (!dataFound_ || !holds(n)) return false;
    return data_.readAt(static_cast<int64_t>(n) * kRecordSize, &out, kRecordSize) == 0;
}

uint16_t CardReader::scanRecords(uint32_t bytes, const RecordFn& fn) {
    // Marks rather than a list: entries naming 4, 4, -1 and 900 in a file of 10 records lead to
    // one call, for record 4.
    std::vector<uint8_t> wanted(static_cast<std::size_t>(dataRecords()), 0);
    for (const IndexEntry& e : entries_)
        if (holds(e.recordNumber.get())) wanted[e.recordNumber.get()] = 1;
    return scan(wanted, bytes, fn);
}

uint16_t CardReader::scan(const std::vector<uint8_t>& wanted, uint32_t bytes, const RecordFn& fn) {
    bytes = std::min(bytes, kRecordSize);
    const int64_t records = static_cast<int64_t>(wanted.size());
    const int64_t unit = bytes < kRecordSize ? kPartUnitRecords : kRunRecords;
    // Rounded up: 33 whole records make two units, the second of one record.
    const int64_t units = (records + unit - 1) / unit;
    if (units == 0) return 0;
    std::atomic<int64_t> next{0};
    std::atomic<uint16_t> failure{0};
    auto fail = [&](uint16_t r) {
        // Only the first failure is kept; the exchange does nothing once a code is set.
        uint16_t none = 0;
        if (r) failure.compare_exchange_strong(none, r);
    };
    auto work = [&](const platform::ReadOnlyFile& data, unsigned worker) {
        const bool parts = bytes < kRecordSize;
        std::vector<uint8_t> buffer(parts ? platform::ReadBatch::kBatch * bytes : unit * kRecordSize);
        platform::ReadBatch batch(data, !parts);
        // fetch_add gives each unit to exactly one thread. After a failure no new unit is drawn,
        // but units already begun run on.
        for (int64_t u; failure.load() == 0 && (u = next.fetch_add(1)) < units;)
            fail(ReadUnit(data, batch, wanted, u * unit, std::min(records, (u + 1) * unit), bytes, buffer, worker, fn));
    };
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread is worker 0; i is captured by value, as the loop
    // changes it while helpers run.
    for (unsigned i = 1; i < ThreadCount(units); ++i)
        helpers.emplace_back([&, i] {
            platform::ReadOnlyFile own;
            if (uint16_t r = data_.openAgain(own)) return fail(r);
            work(own, i);
        });
    work(data_, 0);
    // The helpers use this function's locals by reference, so all must end before it returns.
    for (std::thread& t : helpers) t.join();
    return failure.load();
}
