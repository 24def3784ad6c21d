// The template merge: writes one letter into the open OutputFile through
// the template of its kind, ZETT1.TXT to ZETT6.TXT in the program folder.
//
// A template is plain text with placeholders between two "#": the sender
// data of the configuration (ABSFIRMA, ABSNAME, ABSSTRASSE, ABSORT,
// ABSTELEFON, ABSFAX), the recipient data and date of the letter
// (EMPFAENGER, ZHD, STRASSE, ORT, SEITEN, DATUM, TELEFON, TELEFAX), ZEILE...
// for the letter's text (one output line per text line) and
// LOGO/file/x/y for a logo printed at that point. A value is written
// column-true over the line from the placeholder's first "#" on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cardfile/letterrecord.h"
#include "platform/status.h"

// Writes TopLines empty lines (not for kind 6), then every template line
// with LeftMargin blanks in front, its placeholders replaced and its block
// characters adapted to BlockCharMode. OutputFile must be open; it stays
// open. A template that cannot be read gives no lines; a read or write
// error ends the letter. Returns the first such error (the template's or
// the channel's). A LOGO placeholder is printed through LogoPrint, or
// reported in an error box for the fax file.
platform::Status MergeTemplate(const LetterRecord& letter, bool toFax);

// Writes value over line from the 1-based column on, lengthening the line
// with blanks as needed; an empty value leaves the line alone. The line
// holds at most 255 characters: what would lie beyond is dropped.
void SubstituteAt(std::string& line, std::string_view value, std::size_t column);

// The arguments of a LOGO placeholder name, LOGO/file/x/y: the file name
// (at most 64 characters) and the two percentages (0 when they do not read
// as 16-bit integers).
struct LogoArguments {
    std::string file;
    int16_t xPercent = 0;
    int16_t yPercent = 0;
};
LogoArguments ReadLogoArguments(std::string_view name);
