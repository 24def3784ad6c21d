// The text-line operations of the letter form on the 71 text slots of a
// letter: joining a paragraph, breaking a line at its last word, joining
// and splitting lines, inserting and removing slots. Slots are numbered
// 1 to 71 as on the form; the form edits slots 1 to 70, and slot 71 is the
// empty line that moves in when lines shift up. A line holds at most 70
// characters on the screen; the slots hold up to 80.
#pragma once
#include <cstdint>

#include "cardfile/letterrecord.h"
#include "util/pstring.h"

using TextSlots = PString<80>[kLetterLines];

constexpr int kTextWidth = 70;
constexpr int kLastTextSlot = 70;

// Makes room behind slot s: slots s + 1 to 69 move down one place (the old
// slot 70 is lost); slot s + 1 keeps its text for the caller to replace.
void ShiftDown(TextSlots& lines, int s);
// Removes slot s: the slots behind it up to 71 move up one place and slot
// 70 is emptied.
void ShiftUp(TextSlots& lines, int s);

// Ctrl-B: joins the paragraph that starts at slot s into lines of at most
// 70 characters, up to the next empty slot.
void ReflowParagraph(TextSlots& lines, int s);

// A character typed into the full slot s (71 characters now): the word
// behind the last blank within the first 70 columns goes to the front of
// the next slot, or to a new slot when it does not fit there. Returns the
// column of that blank (1-based), or 0 when nothing moved (no blank, or s
// is the last slot).
int WrapFullLine(TextSlots& lines, int s);

// The cursor ran past column 70 of slot s (s < 70): the word behind the
// last blank goes to a new slot s + 1. Returns the column behind that word
// on the next slot, where the cursor goes.
int BreakPastEnd(TextSlots& lines, int s);

// Backspace in column 1 of slot s (s > 1): slot s is joined to the end of
// slot s - 1, or as much of it as fits up to a blank. Returns the cursor
// column on slot s - 1.
int JoinWithPrevious(TextSlots& lines, int s);

// Enter at cursor column c of slot s (s < 70): the text from column c on
// goes to a new slot s + 1.
void SplitLine(TextSlots& lines, int s, int c);
