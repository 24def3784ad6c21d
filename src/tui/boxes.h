// The modal boxes through which the program talks to the user outside its
// forms: the error box (one line, any key or click closes it), the
// question box (one line, waits for one of a set of keys; Ja and Nein
// buttons for the mouse) and the DOS error box (turns a file operation's
// status into a German sentence). Each restores the screen and leaves the
// type-ahead buffer empty.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "util/charset.h"

// Shows text (at most 80 characters; a trailing "<...>" key hint is
// dropped) until a key is pressed or the mouse is clicked.
void ErrorBox(std::string_view text);
// Shows text and returns the first key pressed, upper-cased, that is in
// accepted. A click on Ja or Nein types J or N.
uint8_t QuestionBox(std::string_view text, const CharSet& accepted);
// Shows the text of the status's DOS code (ioerrortext.h; none for 0) over
// the bottom five rows until a key is pressed.
void IoErrorBox(const platform::Status& status);
// A button: the label on the key-line background with its first non-blank
// character as the hot key, and a half-block shadow.
void DrawButton(uint8_t x, uint8_t y, std::string_view label);
