// The letter form: the full-screen form on which one letter of the card
// file is written (recipient data, kind, pages, date and 70 text lines),
// and the one-line text by which the letter list shows a letter.
#pragma once
#include <cstdint>
#include <string>

#include "util/pstring.h"

// How the form was opened: a new letter (or a copy) is stored as a new
// card; an existing one back in its place.
constexpr uint8_t ExistingLetter = 0;
constexpr uint8_t NewLetter = 1;

// Edits the letter in the record buffer of Cards, which must already hold
// it (ClearRecord for a new letter, SeekEntry + ReadEntry for a copy or an
// existing letter; position is that letter's 0-based index position). F10
// stores it, Esc asks whether to keep it. On return the form's window is
// closed and the card file holds the saved letter or is unchanged.
void OpenLetterForm(uint8_t mode, int32_t position);

// The list line of item index (1-based) for a list window between the
// columns left and right: the letter's date and recipient, padded to the
// inner width; blanks past the last card. Reads the card into the record
// buffer. second is always empty.
void LetterListLine(uint16_t index, uint8_t left, uint8_t right, PString<80>& line, std::string& second);
