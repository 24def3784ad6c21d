// The menu builder: turns the readable menu source (data/menus.src) into
// the menu file ZETT.PUL.
//
// Source format, one statement per line; blank lines and lines starting
// with # are ignored, leading blanks are allowed:
//
//   menu 0                     starts menu number 0 (0..127)
//   frame 29 7 52 14           left column, top row, right column, bottom row
//   style 2                    window style (1..6)
//   window no                  optional: the menu opens no window of its own
//   title " Druckertyp "       optional, in double quotes
//   item " Epson @FX"          an item; @ marks the hot-key letter after it,
//                              @@ stands for an @ in the text
//   separator                  a separator line
//   end                        ends the menu
//
// Texts are UTF-8 in the source and code page 437 in the file.
#pragma once
#include <string>
#include <string_view>

#include "buildsource.h"

namespace builders {

// The bytes of ZETT.PUL for the source; throws BuildError naming the line.
std::string CompileMenus(std::string_view source);

}  // namespace builders
