// The one-line field editor of every input field: edits a text in place
// inside a field of fixed width, with word-wise moving and deleting,
// insert and overwrite mode, mouse positioning, and caller-chosen keys on
// which it returns so that the caller can move between fields.
#pragma once
#include <cstdint>
#include <string>

#include "util/charset.h"
#include "util/pstring.h"

// Key code of a mouse click outside the place being edited; the cell is in
// ClickColumn and ClickRow (tui/mouse.h).
constexpr uint8_t MouseClickKey = 149;
// Key code with which WrapSignal ends editing on an overflowing character.
constexpr uint8_t kWrapKey = 3;

// Typed characters are inserted (on) or overwrite (off); Ins toggles it.
extern bool InsertMode;
// The cursor may step to width + 1, which ends editing.
extern bool AllowPastEnd;
// A character typed into a full field in insert mode is still inserted and
// editing ends with kWrapKey; the text is then width + 1 long.
extern bool WrapSignal;
// Ordinary characters besides Enter and Esc, and extended key codes (and
// MouseClickKey), on which editing and pick lists end. Callers fill them
// before a call and empty them afterwards.
extern CharSet EditorExitChars;
extern CharSet EditorExitScans;

// Edits text in the field at column x, row y (1-based), width characters
// wide, accepting the characters of allowed. On return text is padded or
// cut to width (width + 1 after a wrap), key holds the key that ended
// editing and cursor the cursor column in the field (1-based; 0 or
// width + 1 when editing ran off an edge).
void EditLine(uint8_t x, uint8_t y, uint8_t width, const CharSet& allowed, std::string& text, uint8_t& key,
              uint8_t& cursor);

// The same on a length-prefixed field; the result is cut to its capacity.
template <std::size_t N>
void EditLine(uint8_t x, uint8_t y, uint8_t width, const CharSet& allowed, PString<N>& text, uint8_t& key,
              uint8_t& cursor) {
    std::string s = text.str();
    EditLine(x, y, width, allowed, s, key, cursor);
    text = s;
}

// Insert mode on, the other switches off, both exit sets empty.
void ResetLineEditor();
