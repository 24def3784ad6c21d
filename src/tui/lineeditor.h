// The one-line field editor of every input field: edits a text in place
// inside a field of fixed width, with word-wise moving and deleting,
// insert and overwrite mode, mouse positioning, and caller-chosen keys on
// which it returns so that the caller can move between fields.
#pragma once
#include <cstdint>
#include <string>

#include "tui/exitkeys.h"
#include "util/charset.h"
#include "util/pstring.h"

// Key code of a mouse click outside the place being edited.
constexpr uint8_t MouseClickKey = 149;
// Key code with which a wrapSignal field ends on an overflowing character.
constexpr uint8_t kWrapKey = 3;

// Typed characters are inserted (on) or overwrite (off). Ins toggles it in
// any field, and the mode then holds in every field for the rest of the run.
extern bool InsertMode;

// A field to edit and the ways editing may end.
struct EditField {
    uint8_t x = 1, y = 1;  // the field's first cell (1-based)
    uint8_t width = 1;     // 1 to 255 characters
    CharSet allowed{};     // the characters that can be typed
    ExitKeys exits{};      // keys besides Enter and Esc that end editing
    // The cursor may step to width + 1, which ends editing.
    bool allowPastEnd = false;
    // A character typed into a full field in insert mode is still inserted
    // and editing ends with kWrapKey; the text is then width + 1 long.
    bool wrapSignal = false;
};

// What ended editing.
struct EditEnd {
    // Enter, Esc, a character of exits.chars, a code of exits.scans,
    // MouseClickKey (a click on another row, or beside the field while
    // MouseClickKey is in exits.scans) or kWrapKey. When editing ran off an
    // edge, the last key read: a typed character, 0 after an extended key,
    // 8 for Backspace; the caller's previousKey when a click did it.
    uint8_t key = 0;
    // The cursor column in the field (1-based); 0 after Backspace in
    // column 1 with 8 in exits.chars, width + 1 past the end.
    uint8_t cursor = 1;
    // The cell of the click when key is MouseClickKey from a click; else 0.
    uint8_t clickColumn = 0, clickRow = 0;
};

// Edits text in the field with the cursor starting in column cursor (put
// on the width when beyond it). On return text is padded or cut to the
// width (width + 1 after a wrap), also after Esc: undoing is the caller's
// business. A field of width 0 returns at once with text unchanged.
EditEnd EditLine(const EditField& field, std::string& text, uint8_t cursor = 1, uint8_t previousKey = 0);

// The same on a length-prefixed field; the result is cut to its capacity.
template <std::size_t N>
EditEnd EditLine(const EditField& field, PString<N>& text, uint8_t cursor = 1, uint8_t previousKey = 0) {
    std::string s = text.str();
    EditEnd end = EditLine(field, s, cursor, previousKey);
    text = s;
    return end;
}

// Insert mode on, as at the start of the program.
void ResetLineEditor();
