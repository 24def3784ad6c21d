// zettutil faxlog: the fax journal FAXJOURNAL.TXT that the example fax
// batch keeps in the fax directory, one line per attempt to send (date and
// time, number, fax file, way, result, separated by tabs).
#pragma once
#include <ostream>
#include <string>
#include <vector>

// The words after "faxlog": [DIR]. DIR is a program folder, whose ZETT.CFG
// names the fax directory (FaxDir; a relative one counts from the current
// directory, as it does for zett), or, when it has no ZETT.CFG naming one,
// the fax directory itself. Without DIR the program folder zett uses.
// Prints a heading and the journal's entries in columns, in UTF-8 with
// control characters and bytes that are no UTF-8 shown as '?'; lines that
// are not five fields are printed as they stand. A missing journal (nothing
// faxed yet) prints one line on err and returns 0. Returns 2 for a usage
// error, a folder or journal that cannot be read, output that cannot be
// written.
int RunFaxlogCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
