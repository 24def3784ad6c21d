/*
 * Turns a file error code into a German or an English text from one shared table. Both functions
 * search it with Find, which gives null for an unlisted code, and then fall back to a text that
 * carries the number.
 */
#include "runtime/ioerrortext.h"

#include <cstdio>

namespace {

// A null german sends IoErrorText to its general sentence, as for 100 and 101; english is set in
// each row.
struct ErrorTexts {
    int code;
    const char* german;  // code page 437
    const char* english;
};

constexpr ErrorTexts kTexts[] = {
    {2, "Datei nicht gefunden!", "file not found"},
    {3, "Pfad nicht gefunden!", "path not found"},
    {4, "Maximalanzahl an Dateien bereits offen!", "too many open files"},
    {5, "Dateizugriff verweigert!", "access denied"},
    {15, "Ung\x81ltige Laufwerksnummer!", "invalid drive"},
    {16, "Als Standard gesetztes Verzeichnis kann nicht gel\x94scht werden!",
     "the current directory cannot be removed"},
    {17, "Verschieben nur innerhalb eines Laufwerkes!", "not the same drive"},
    // No space left, a quota or the file size limit reached.
    {39, "Datentr\x84ger voll!", "the disk is full"},
    {100, nullptr, "read error"},
    {101, nullptr, "write error, the disk may be full"},
};

const ErrorTexts* Find(int code) {
    for (const ErrorTexts& t : kTexts)
        if (t.code == code) return &t;
    return nullptr;
}

}  // namespace

std::string IoErrorText(int code) {
    if (const ErrorTexts* t = Find(code); t && t->german) return t->german;
    if (code <= 0) return "";
    char number[16];
    // Padded with blanks to three places: 6 becomes two blanks and a 6.
    std::snprintf(number, sizeof number, "%3d", code);
    return std::string("Fehler beim Zugriff auf das Laufwerk! Unbekannter Fehler: ") + number;
}

std::string IoErrorTextEnglish(int code) {
    if (const ErrorTexts* t = Find(code)) return t->english;
    return "error " + std::to_string(code);
}
