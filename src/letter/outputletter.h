// The output of a letter: printed (F2, F4 without the logo prompt) or sent
// as a fax (F3).
//
// Printing writes InitString, the merged letter and a form feed to the
// printer of the settings (print/printer.h); a kind-6 letter printed with
// F2 first asks for a logo file and its size and prints the logo at the
// top. Faxing writes the merged letter into FaxDir + FaxBaseName + ".$$$"
// and runs "BITFAX.BAT -F<name>.$$$ -P<fax number>" in FaxDir with the
// program swapped out; BITFAX.BAT is looked for in FaxDir, then in the
// program folder, then on PATH.
//
// The form shows, once the output has ended: a port or fax file that
// cannot be opened, a failed write or a fax command that cannot be started
// in the DOS error box, a print job that was stopped or whose command
// failed in its own box. A fax file that could not be written whole is not
// sent.
//
// The functions below the form's OutputLetter are what the form and
// zettutil share: they take the letter, the settings, where templates are
// read from and where the bytes go, and return what went wrong.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cardfile/letterrecord.h"
#include "config/configfile.h"
#include "letter/templatemerge.h"
#include "print/printer.h"
#include "print/textchannel.h"
#include "runtime/programdir.h"

// Puts out the letter in the record buffer for the output key (the scan
// code of F2, F3 or F4).
void OutputLetter(uint8_t key);

// The fax file's base name for a recipient: its first 12 characters
// upper-cased without blanks, of those the first 8 trimmed, and of those
// only the letters A to Z; "FAX" when none is left.
std::string FaxBaseName(std::string_view recipient);
// AddBackslash(faxDir) + FaxBaseName + ".$$$".
std::string FaxFileName(const LetterRecord& letter, std::string_view faxDir);
// "BITFAX.BAT -F" + FaxBaseName + ".$$$ -P" + the fax number as typed.
std::string FaxCommand(const LetterRecord& letter);

// The letter text into text: the merge (templatemerge.h), then the form
// feed when it is printed (printer not null; the merge prints the LOGO
// placeholders there). A failed write is result.written; an unreadable
// template gives no lines.
MergeResult WriteLetterText(const LetterRecord& letter, const ConfigRecordLayout& config, const ProgramFolders& folders,
                            TextChannel& text, LetterPrinter* printer, const std::function<void()>& logoInFax = {});
// The logo at the top of a kind-6 letter, as its logo dialog prints it at
// percent of the full size; the caller writes the empty line that follows.
LogoResult PrintTopLogo(LetterPrinter& printer, std::string_view file, int16_t percent);
