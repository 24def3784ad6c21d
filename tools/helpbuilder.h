// The help builder: turns the readable help source (data/help.src) into
// the help index ZETT.HIN and the help texts ZETT.HLP.
//
// Source format:
//
//   # comment                  a line starting with # (outside or inside a
//                              topic) is ignored
//   .topic 0 Briefliste        starts topic 0 with its title (1 to 32
//                              characters); topics are numbered 0, 1, 2, ...
//                              in the order of the source
//   any other line             a line of the topic's text, at most 47
//                              characters on the screen
//
// Inside a text line ~ switches between normal and highlighted text (byte
// 02h in the file) and ~~ stands for a ~. A line starting with \ loses the
// \, so that a text line may begin with #, . or \. Blank lines at the end of
// a topic are dropped. Texts are UTF-8 in the source and code page 437 in
// the files; every line ends with CR (0Dh) in ZETT.HLP.
#pragma once
#include <string>
#include <string_view>

#include "buildsource.h"

namespace builders {

struct HelpFiles {
    std::string index;  // ZETT.HIN
    std::string texts;  // ZETT.HLP
};

// The two files for the source; throws BuildError naming the line.
HelpFiles CompileHelp(std::string_view source);

}  // namespace builders
