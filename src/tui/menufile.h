// The menu file ZETT.PUL, as the menu builder writes it and the pick lists
// read it: a sequence of 60-byte records without a header.
#pragma once
#include <cstdint>

#include "util/lefield.h"
#include "util/pstring.h"

// Record n is the header of menu n; its items are count consecutive
// records from firstItem on.
constexpr uint8_t kMenuHeaderType = 2;
constexpr int kMenuRecordSize = 60;
constexpr int kMaxMenuNumber = 127;

struct MenuHeaderRecord {
    uint8_t type;  // must be kMenuHeaderType
    uint8_t x1, x2, y1, y2;
    uint8_t count;
    uint8_t frameStyle;
    Le32 firstItem;
    uint8_t ownsWindow;
    PString<47> title;
};

struct MenuItemRecord {
    uint8_t type;       // not looked at
    PString<40> text;   // "-" first = separator; "@" marks the hot key
    uint8_t hotKeyPos;  // 0 = at the "@" marker
    uint8_t tag;
    PString<15> command;
};

static_assert(sizeof(MenuHeaderRecord) == kMenuRecordSize);
static_assert(sizeof(MenuItemRecord) == kMenuRecordSize);
