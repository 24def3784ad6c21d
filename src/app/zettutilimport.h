// zettutil import [DIR] --format json [--transliterate] FILE|-: adds the
// cards of a JSON file in the form export writes to the card file of a
// program folder, all of them or none.
#pragma once
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// Runs the import with the arguments after "import"; "-" reads the JSON
// from in. The JSON is read as it comes, one card at a time: the import of
// any number of cards holds one card and the index in memory. Exit code:
// 0 done (a line "N cards added" on out), 1 a card or the JSON is faulty
// (one line per fault on err, nothing written), 2 usage error, unreadable
// input or folder, a card that takes more JSON than any card can need, the
// card file in use by zett, or a failed write (the card file then holds
// none of the cards).
int RunImportCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
