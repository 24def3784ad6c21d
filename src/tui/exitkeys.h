// The keys besides Enter and Esc on which a line editor or a pick list
// ends, chosen by its caller for one call.
#pragma once
#include "util/charset.h"

struct ExitKeys {
    // Ordinary characters.
    CharSet chars{};
    // Extended key codes (the scan codes of tui/keyboard.h); for the line
    // editor also MouseClickKey, a click beside its field.
    CharSet scans{};
};
