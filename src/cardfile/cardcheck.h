// The consistency check of a card file, for the companion command: one
// line of text (ASCII) per problem found.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cardfile/cardreader.h"

struct CardCheck {
    int cards = 0;  // entries of the index
    std::vector<std::string> problems;
    // The DOS code of a failed read of ZETT.KE3 (100: it shrank while it
    // was read); the check is then incomplete.
    uint16_t readError = 0;
};

// Checks the sizes of both files, the order of the index, every entry's
// record number and date key, that no two entries name one record, and
// every record's strings, kind and date.
CardCheck CheckCardFile(CardReader& reader);
