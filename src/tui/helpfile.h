// The help files of the program directory, as the help builder writes them
// and the viewer reads them.
//
// ZETT.HIN holds one 43-byte record per topic (record n = topic n); ZETT.HLP
// the raw texts. In a text, CR (0Dh) ends a line and 02h switches between
// normal and highlighted text; every other byte is a code page 437 character.
#pragma once
#include <cstdint>

#include "util/lefield.h"
#include "util/pstring.h"

constexpr int kHelpMaxTitle = 32;
constexpr int32_t kHelpMaxTopicLength = 65535;
// Columns of the viewer's text area: a longer line cannot be shown.
constexpr int kHelpTextWidth = 47;
constexpr uint8_t kHelpLineEnd = 0x0D;
constexpr uint8_t kHelpHighlightSwitch = 0x02;

struct HelpIndexRecord {
    PString<kHelpMaxTitle> title;
    Le32 offset;  // of the text in ZETT.HLP
    Le32 length;  // in bytes, at most kHelpMaxTopicLength
    uint8_t reserved[2];
};
static_assert(sizeof(HelpIndexRecord) == 43);
