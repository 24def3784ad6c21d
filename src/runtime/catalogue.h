// The message catalogue: every text of the user interface is a numbered
// message of ZETT.MSG, loaded once at start-up and looked up by number.
#pragma once
#include <string>
#include <string_view>

#include "util/charset.h"

// Keys that answer a question at all, mean yes, mean no.
extern CharSet AnswerKeys;
extern CharSet YesKeys;
extern CharSet NoKeys;

// Loads base (cut to 12 characters) + ".MSG" from the program folder, or
// from the share folder when the program folder has none (ProgramFile).
bool LoadCatalogue(std::string_view baseName);
// Text of message n (1..1500); empty when there is none.
std::string Message(int n);
// The set of all characters of message n except blanks.
void KeySetFromMessage(int n, CharSet& set);
// Not loaded; the answer keys back to {J, N}, {J}, {N}.
void ResetCatalogue();
