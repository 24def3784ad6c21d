/*
 * Hands letter records and index entries as raw bytes to the platform's durable append and replace
 * calls, and passes their outcome back.
 */
#include "cardfile/durablechange.h"

#include <cstdint>

#include "cardfile/letterrecord.h"
#include "platform/atomicfile.h"
#include "platform/durableappend.h"
#include "platform/files.h"

using platform::Status;

Status AppendLetterRecords(const std::string& dataName, std::string_view records, int64_t& firstRecord) {
    Status status = platform::appendRecordsDurably(dataName, sizeof(LetterRecord), records, firstRecord);
    // Two records (12226 bytes) appended with firstRecord 10 give last = 10 + 2 - 1 = 11.
    const int64_t last = firstRecord + static_cast<int64_t>(records.size() / sizeof(LetterRecord)) - 1;
    // Tested after the append, so the records are already in the data file when this error
    // returns.
    if (status.isOk() && last > INT32_MAX) return Status::error(platform::kWriteError, dataName);
    return status;
}

Status ReplaceIndexFile(const std::string& indexName, const std::string& tempName,
                        const std::vector<IndexEntry>& entries, bool& replaced) {
    const std::string_view bytes(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(IndexEntry));
    replaced = false;
    return platform::replaceFile(indexName, tempName, bytes, &replaced);
}
