// The printer and sender settings dialog: ten fields (the six sender lines,
// the fax directory, empty lines above and blank columns left of a printed
// letter, the block-character option) and, on F2, the printer type,
// graphics mode and port lists. It edits a private copy of ConfigRecord and
// copies it back when it closes with F10, or with Esc answered other than
// no. It never writes ZETT.CFG.
#pragma once
#include <cstdint>

void SettingsDialog();

// Edits a number in the field at column, row, width characters wide, digits
// only. The field starts with the value when it is not negative and fits.
// Enter or a key of EditorExitScans accepts the text (an empty text keeps
// the value); a number outside minimum..maximum shows message 334 and the
// field stays open. Typed characters never end the field. On acceptance
// the number is stored in value and the result is true unless it is -1;
// after Esc the value is unchanged and the result false. key holds the key
// that ended editing.
bool EditNumber(int16_t& value, uint8_t column, uint8_t row, uint8_t width, int minimum, int maximum, uint8_t& key);
