// The consistency check of a card file, for the companion command: one
// line of text (ASCII) per problem found.
#pragma once
#include <string>
#include <vector>

#include "cardfile/cardreader.h"

struct CardCheck {
    int cards = 0;  // entries of the index
    std::vector<std::string> problems;
};

// Checks the sizes of both files, the order of the index, every entry's
// record number and date key, and every record's strings, kind and date.
CardCheck CheckCardFile(CardReader& reader);
