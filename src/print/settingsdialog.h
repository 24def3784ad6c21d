// The printer and sender settings dialog: ten fields (the six sender lines,
// the fax directory, empty lines above and blank columns left of a printed
// letter, the block-character option) and, on F2, the printer type,
// graphics mode and port lists. It edits a private copy of ConfigRecord and
// copies it back when it closes with F10, or with Esc answered other than
// no. It never writes ZETT.CFG.
#pragma once
#include <cstdint>

#include "config/configfile.h"
#include "tui/lineeditor.h"
#include "util/charset.h"

// Runs the dialog on a copy of settings and returns the copy as edited:
// every edit is kept, also after Esc (answered other than no).
ConfigRecordLayout SettingsDialog(const ConfigRecordLayout& settings);

// A number field: its first cell, its width, the range a number must lie
// in, and the extended keys that accept it besides Enter.
struct NumberField {
    uint8_t x = 1, y = 1, width = 1;
    int minimum = 0, maximum = 0;
    CharSet acceptScans{};
};

// How editing a number ended: whether a number was stored into the value,
// and the key (with the cell of a click) that ended the field.
struct NumberEnd {
    bool stored = false;
    EditEnd end;
};

// Edits a number in the field, digits only. The field starts with the value
// when it is not negative and fits. Enter or a key of acceptScans accepts
// the text (an empty text keeps the value); a number outside the range
// shows message 334 and the field stays open. Typed characters never end
// the field. On acceptance the number is stored in value and stored is
// true unless it is -1; after Esc the value is unchanged and stored false.
// previousKey is handed to the line editor (tui/lineeditor.h).
NumberEnd EditNumber(int16_t& value, const NumberField& field, uint8_t previousKey = 0);
