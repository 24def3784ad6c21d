// The help viewer (F1 wherever a key is read) and the about box.
//
// Help topics live in two files of the program directory: ZETT.HIN, one
// 43-byte record per topic (record n = topic n), and ZETT.HLP, the raw
// texts. In a text, CR (0Dh) ends a line and 02h switches between normal
// and highlighted text; every other byte is a code page 437 character.
#pragma once
#include <cstdint>

#include "util/lefield.h"
#include "util/pstring.h"

struct HelpIndexRecord {
    PString<32> title;
    Le32 offset;  // of the text in ZETT.HLP
    Le32 length;  // in bytes, below 65,536
    uint8_t reserved[2];
};
static_assert(sizeof(HelpIndexRecord) == 43);

// Shows help topic n of ZETT.HIN / ZETT.HLP until the user leaves it with
// Esc. Missing files: nothing is shown and LastIoResult keeps the error; a
// topic that cannot be read: the DOS error box.
void ShowHelp(int32_t topic);
// Product name, version and three catalogue lines until a key is pressed.
void ShowAbout();
