// Cards added to a card file from JSON in the form `zettutil export
// --format json` writes: an array of objects with date ("DD.mm.YYYY"), kind
// (1 to 6), recipient, attention, street, city, fax, phone, pages and lines
// (at most 70 strings, as many as the form shows). Date and kind are
// required; missing texts are empty; a "position" is allowed and ignored,
// as the date decides where a card goes.
//
// The JSON is read as it comes and each card is handed on as soon as it is
// checked, so that an import of any number of cards holds one card in
// memory, not all of them.
#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <string>

#include "cardfile/letterrecord.h"

// Text lines a card can bring: those the form shows and edits.
constexpr int kImportLines = kLetterLines - 1;
// The most JSON text one card may take (from the end of the card before
// it); an exported card takes at most about 40 KB.
constexpr std::size_t kMostCardBytes = 1 << 20;

struct CardImportRules {
    // Characters code page 437 lacks are written as a German office writes
    // them (€ as EUR, see platform/cp437spelling.h) instead of refusing
    // the card.
    bool transliterate = false;
};

struct CardImportRead {
    bool wellFormed = false;  // the whole input was read as an array of cards
    bool faulty = false;      // a problem was reported: none of the cards may be stored
    bool tooLarge = false;    // a card took more than kMostCardBytes: the reading stopped there
    bool stopped = false;     // the card function asked to stop
    int64_t cards = 0;        // elements of the array read (good or faulty)
    bool whole() const { return wellFormed && !faulty && !tooLarge && !stopped; }
};

// Reads the JSON from in and checks every card as it comes: texts must be
// UTF-8 of characters the form can write (32 to 255 in code page 437) that
// fit their fields. Each card found good while no fault has been found is
// handed to card (which returns false to stop the reading); after the
// first fault the rest is still read and checked, so that every fault is
// named, but no card is handed on. problem gets one line (UTF-8) per fault,
// naming the card by its place in the array (1-based) and the field;
// malformed JSON is one line. Writes nothing.
CardImportRead ReadCardImport(std::istream& in, const CardImportRules& rules,
                              const std::function<bool(const LetterRecord&)>& card,
                              const std::function<void(const std::string&)>& problem);

// Gives the cards of an import one at a time, in their order, to the
// function it is called with, which returns false when no more should
// come. Returns true when all the cards came, false when the source found
// a fault (the cards given so far must not be stored).
using CardFeed = std::function<bool(const std::function<bool(const LetterRecord&)>& add)>;

// Adds the cards of the feed to ZETT.KE3 and ZETT.KI3 of the folder
// (ending in a separator), each behind the cards of its date, in their
// order: the records are appended as they come and forced to the disk,
// then the index is replaced once, so that however the process ends the
// card file holds all of them or none. When the feed ends with a fault
// (or a write fails) the data file is cut back to its old length and the
// index is left alone. Memory grows by one index entry per card. The
// caller holds the folder's lock. Returns 0 or the DOS code; added gets
// the number of cards added (0 unless all of them are). *inPlace (when
// given) is set once the new index is in place: the cards are then in the
// card file, also when the result reports that the folder could not be
// forced to the disk (a power cut might still take them back).
uint16_t ImportCards(const std::string& folder, const CardFeed& feed, int64_t& added, bool* inPlace = nullptr);
