// The cards of a card file as text for the companion command, in index
// order and in UTF-8: a list of one line per card, or every field as JSON
// or CSV. Cards whose record lies outside the data file are left out; a
// line naming each of them goes to the warning stream. Both return 0, or the
// DOS code of a failed read (100: the data file shrank while it was read),
// in which case nothing has been written to out.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "cardfile/cardreader.h"

enum class ExportFormat { Json, Csv };

// A card's date as list and export write it: DD.mm.YYYY with the day
// padded by a blank (" 7.04.1994"); a number that is no day of the
// calendar (a damaged card) gives the blank date "  .  .    ".
std::string ExportDate(int32_t dayNumber);

// "position date  recipient": the 1-based position, a blank, the date as
// DD.mm.YYYY, two blanks, the recipient.
uint16_t WriteCardList(CardReader& reader, std::ostream& out, std::ostream& warnings);

// Every field: position, date, kind, recipient, attention, street, city,
// fax, phone, pages and the text lines (trailing blanks removed, trailing
// empty lines left out). JSON: one array of objects. CSV: a header row,
// the lines joined with "\n" in one quoted field.
uint16_t WriteCardExport(CardReader& reader, ExportFormat format, std::ostream& out, std::ostream& warnings);
