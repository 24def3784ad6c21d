// The output of the letter in the record buffer of Cards: printed (F2, F4
// without the logo prompt) or sent as a fax (F3).
//
// Printing writes InitString, the merged letter and a form feed to the
// printer port of the settings; a kind-6 letter printed with F2 first asks
// for a logo file and its size and prints the logo at the top. Faxing
// writes the merged letter into FaxDir + FaxBaseName + ".$$$" and runs
// "BITFAX.BAT -F<name>.$$$ -P<fax number>" in FaxDir with the program
// swapped out; BITFAX.BAT is looked for in FaxDir, then in the program
// folder, then on PATH.
//
// A port or fax file that cannot be opened, a failed write and a fax
// command that cannot be started are shown once in the DOS error box when
// the output has ended. A fax file that could not be written whole is not
// sent.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "cardfile/letterrecord.h"

// Puts out the letter in the record buffer for the output key (the scan
// code of F2, F3 or F4).
void OutputLetter(uint8_t key);

// The fax file's base name for a recipient: its first 12 characters
// upper-cased without blanks, of those the first 8 trimmed, and of those
// only the letters A to Z; "FAX" when none is left.
std::string FaxBaseName(std::string_view recipient);
// AddBackslash(FaxDir) + FaxBaseName + ".$$$".
std::string FaxFileName(const LetterRecord& letter);
// "BITFAX.BAT -F" + FaxBaseName + ".$$$ -P" + the fax number as typed.
std::string FaxCommand(const LetterRecord& letter);
// The letter text into the open OutputFile, then the form feed when it is
// printed. Returns the write error (101, or 39 for a full disk) or 0; an
// unreadable template gives no lines and is no error here.
uint16_t WriteLetterText(const LetterRecord& letter, bool toFax);
