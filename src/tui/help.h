// The help viewer (F1 wherever a key is read) and the about box.
// The topics are read from ZETT.HIN and ZETT.HLP (tui/helpfile.h).
#pragma once
#include <cstdint>

// Shows help topic n of ZETT.HIN / ZETT.HLP until the user leaves it with
// Esc. Missing files: nothing is shown; a topic that cannot be read: the
// DOS error box.
void ShowHelp(int32_t topic);
// Product name, version and three catalogue lines until a key is pressed.
void ShowAbout();
