// zettutil print and zettutil fax: a letter of the card file put out by
// the program's own output code, with the bytes sent to a file descriptor
// (standard output) instead of a printer or a fax file. Nothing is written
// into the program folder and no fax command is run.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>

struct LetterOutputRequest {
    std::string folder;    // the program folder, ending in a separator
    // The installed share folder of the program's own read-only files (the
    // templates among them), read where the program folder has none, as zett
    // reads them; empty when there is none.
    std::string shareFolder;
    int32_t position = 0;  // 1-based, in list order
    bool fax = false;
    bool withLogo = false;  // print: the kind-6 logo dialog's answers
    std::string logoFile;
    int16_t scale = 70;
};

// print: the bytes the printer would receive, the text channel's and the
// logo graphics, in order. fax: the fax file's bytes, and the fax command
// line (UTF-8) as one line on err. Both use the folder's ZETT.CFG, or the
// defaults when there is none. Returns 0, or 2 with one line on err.
int WriteLetterOutput(const LetterOutputRequest& request, int rawOut, std::ostream& err);
