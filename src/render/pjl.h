// Printer Job Language lines in front of a job: after the Universal Exit
// Language (ESC % - 1 2 3 4 5 X) a printer reads "@PJL ..." lines until
// one enters a printer language or a line is not PJL.
#pragma once
#include <string>
#include <string_view>

#include "render/streambytes.h"

namespace render {

// The Universal Exit Language, which ends a job and begins PJL.
constexpr std::string_view kUniversalExit = "\x1B%-12345X";

// Passes the @PJL lines at in (and the line ends between them) up to the
// first byte that is not PJL, or past the line that enters a language.
// Returns that language's name in upper case ("PCL", "PCLXL",
// "POSTSCRIPT"), or an empty text when no line named one.
std::string SkipPjlLines(StreamBytes& in);

// The language an "@PJL ENTER LANGUAGE = name" line names, in upper case;
// empty for any other line.
std::string PjlEnteredLanguage(std::string_view line);

// Passes everything up to the next Universal Exit Language and past it;
// false when the stream ends first.
bool SkipToUniversalExit(StreamBytes& in);

}  // namespace render
