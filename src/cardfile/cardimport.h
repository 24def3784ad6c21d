// Cards added to a card file from JSON in the form `zettutil export
// --format json` writes: an array of objects with date ("DD.mm.YYYY"), kind
// (1 to 6), recipient, attention, street, city, fax, phone, pages and lines
// (at most 71 strings). Date and kind are required; missing texts are empty;
// a "position" is allowed and ignored, as the date decides where a card goes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/letterrecord.h"

struct ImportedCards {
    std::vector<LetterRecord> cards;
    // One line (ASCII) per fault, naming the card by its place in the
    // array (1-based) and the field; malformed JSON is one line.
    std::vector<std::string> problems;
};

// Parses and checks every card: texts must be UTF-8 of code page 437
// characters that fit their fields. Writes nothing. cards is filled only
// when there are no problems.
ImportedCards ParseCardImport(std::string_view json);

// Adds the cards to ZETT.KE3 and ZETT.KI3 of the folder (ending in a
// separator), each behind the cards of its date, in their order: the
// records are appended and forced to the disk, then the index is replaced
// once, so that however the process ends the card file holds all of them
// or none. The caller holds the folder's lock. Returns 0 or the DOS code.
// *added (when given) is set once the new index is in place: the cards are
// then in the card file, also when the result reports that the folder could
// not be forced to the disk (a power cut might still take them back).
uint16_t ImportCards(const std::string& folder, const std::vector<LetterRecord>& cards, bool* added = nullptr);
