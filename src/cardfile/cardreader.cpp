#include "cardfile/cardreader.h"

#include "cardfile/cardindex.h"

namespace {
constexpr uint32_t kRecordSize = sizeof(LetterRecord);
constexpr uint32_t kEntrySize = sizeof(IndexEntry);
}  // namespace

uint16_t CardReader::open(const std::string& folder) {
    std::string dataName = folder + "ZETT.KE3", indexName = folder + "ZETT.KI3";
    dataFound_ = platform::fileExists(dataName);
    indexFound_ = platform::fileExists(indexName);
    entries_.clear();
    if (dataFound_) {
        data_.assign(dataName);
        data_.resetReadOnly(kRecordSize);
        if (uint16_t r = platform::ioResult()) return r;
        dataBytes_ = platform::fileSizeBytes(dataName);
    }
    if (indexFound_) {
        platform::DosFile index(indexName);
        index.resetReadOnly(kEntrySize);
        if (uint16_t r = platform::ioResult()) return r;
        indexBytes_ = platform::fileSizeBytes(indexName);
        return readIndex(index);
    }
    return dataFound_ ? rebuildIndex() : 0;
}

uint16_t CardReader::readIndex(platform::DosFile& index) {
    entries_.resize(static_cast<std::size_t>(indexBytes_ / kEntrySize));
    uint32_t got = 0;
    if (!entries_.empty()) index.blockRead(entries_.data(), static_cast<uint32_t>(entries_.size()), &got);
    index.close();
    if (uint16_t r = platform::ioResult()) return r;
    entries_.resize(got);
    return 0;
}

uint16_t CardReader::rebuildIndex() {
    std::vector<int32_t> dates;
    LetterRecord record;
    for (int64_t n = 0; n < dataRecords(); ++n) {
        if (!readRecord(static_cast<int32_t>(n), record)) return 100;
        dates.push_back(record.date.get());
    }
    entries_ = IndexForRecords(dates);
    return 0;
}

bool CardReader::readRecord(int32_t n, LetterRecord& out) {
    if (!dataFound_ || n < 0 || n >= dataRecords()) return false;
    data_.seek(n);
    data_.read(&out);
    return platform::ioResult() == 0;
}
