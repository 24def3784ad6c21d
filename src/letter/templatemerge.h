// The template merge: writes one letter into a text channel through the
// template of its kind, ZETT1.TXT to ZETT6.TXT, read from the program
// folder, else from the share folder.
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
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/letterrecord.h"
#include "config/configfile.h"
#include "platform/status.h"
#include "print/logoprint.h"
#include "print/printer.h"
#include "print/textchannel.h"
#include "runtime/programdir.h"

// What a merge met besides the letter's lines.
struct MergeResult {
    // The template could not be opened (2 when it is missing) or a line
    // could not be read: the letter has no template lines from there on.
    platform::Status templateRead;
    // The first failed write: the letter ended after that line.
    platform::Status written;
    // Each LOGO placeholder printed, in order.
    std::vector<LogoResult> logos;
    // LOGO placeholders met in a fax (each one told to logoInFax).
    int logosInFax = 0;
};

// Writes TopLines empty lines (not for kind 6), then every template line
// with LeftMargin blanks in front, its placeholders replaced and its block
// characters adapted to BlockCharMode, into text. The sender data and the
// margins come from config. A LOGO placeholder is printed on printer; for a
// fax (printer null) logoInFax is told of it, once per placeholder, while
// the merge goes on.
MergeResult MergeTemplate(const LetterRecord& letter, const ConfigRecordLayout& config, const ProgramFolders& folders,
                          TextChannel& text, LetterPrinter* printer, const std::function<void()>& logoInFax = {});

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
