// The card file: the letter records of ZETT.KE3 and their date-ordered
// index ZETT.KI3, worked through one record buffer and the current index
// position.
//
// Every operation returns its status (platform/status.h: the DOS code and
// the file); none shows a message. Nothing on disk that an index entry
// names is ever written over: a store appends its record to the data file
// and forces it to the disk, then a store or a removal writes the whole new
// index beside the old one and renames it over ZETT.KI3, so that after a
// crash at any moment every card is either the old or the new one. The data
// file therefore holds records that no entry names (removed cards, earlier
// versions of changed ones). When the index cannot be opened again after a
// replacement, the next operation tries again and reports its error if it
// fails.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cardfile/letterrecord.h"
#include "platform/files.h"
#include "platform/status.h"

struct CardFile {
    uint8_t opened = 0;       // 1 from creation until closed
    LetterRecord record{};    // the current card
    platform::DosFile data;   // ZETT.KE3, records of 6113 bytes
    platform::DosFile index;  // ZETT.KI3, entries of 8 bytes; its position is the current one
    IndexEntry entry{};       // the entry last read or written
    // Set by StoreRecord, StoreMoved and RemoveEntry when the change was
    // made (the new index is in place), also when their status then reports
    // that it could not be forced to the disk: storing it again would store
    // the card twice.
    bool changed = false;
    std::string indexName;  // ZETT.KI3 and the file the new index is written to first
    std::string newIndexName;
};

// The program's one card file, opened by the letter list screen.
extern CardFile* Cards;

// Opens ProgramDir + base name (at most 64 characters) + ".KE3" and ".KI3".
// Both files are created empty when the data file is missing; a missing
// index next to an existing data file is rebuilt from the data file (every
// whole record, in date order). After another error both files are closed
// and opened is 0. The object is made in every case (into cards); the
// status is the open's.
platform::Status OpenCardFile(std::string_view baseName, CardFile*& cards);
// Closes both files and sets opened to 0; frees the object (and sets the
// pointer to null) when freeObject is set. The status is the first close's
// error (103 for a file that was not open).
platform::Status CloseCardFile(CardFile*& cards, bool freeObject);
// Number of whole entries in the index; 0 when it cannot be read, with the
// reason in *status (when given).
int32_t EntryCount(CardFile& cards, platform::Status* status = nullptr);
// Sets the index position to entry n (0-based).
platform::Status SeekEntry(CardFile& cards, int32_t n);
// Reads the entry at the index position (the position advances by one) and
// its data record into the record buffer. On a failure of either read the
// buffer is left unchanged. String lengths above their capacity are cut to
// it (CutDamagedLengths).
platform::Status ReadEntry(CardFile& cards);
// Reads the entry at the index position (the position advances by one) and
// of its data record only the fields before the text lines (date, recipient,
// attention, fax, phone, pages) into head; the other fields of head and the
// record buffer are not touched. Fails, as ReadEntry does,
// for a record that is not whole in the data file. For looking through many
// cards at these fields (the search of the list).
platform::Status ReadEntryHead(CardFile& cards, LetterRecord& head);
// Looks through the cards from position `from` on, in index order, at the
// heads ReadEntryHead reads, for the first one that matches(head) holds;
// sets found to its position, or to -1 when no card up to the last does or
// a card that cannot be read comes first (the search ends there). The
// heads are read on several threads at once: matches is called from them
// and may only read its arguments. Returns an error only when the index
// cannot be read; the index position is then undefined, else it lies
// behind the last card looked at. The record buffer is not touched.
platform::Status FindEntryHead(CardFile& cards, int32_t from, const std::function<bool(const LetterRecord&)>& matches,
                               int32_t& found);
// As new: appends the record buffer to the data file and inserts its entry
// behind all entries of the same date. In place: appends the buffer as a new
// record and lets the entry that ReadEntry read last name it, in one
// replacement of the index; the old record stays unreferenced.
platform::Status StoreRecord(CardFile& cards, bool asNew);
// A card whose date changed: appends the record buffer as a new data
// record and then, in one replacement of the index, removes the entry at
// oldPosition and inserts the new one in date order. After a crash at any
// moment the index holds either the old card or the changed one.
platform::Status StoreMoved(CardFile& cards, int32_t oldPosition);
// Removes the entry at the index position; its data record stays. Nothing
// on an empty index.
platform::Status RemoveEntry(CardFile& cards);
// An empty letter of kind 1 dated today in the record buffer.
void ClearRecord(CardFile& cards);

// Closes and frees Cards (for tests).
void ResetCardFile();
