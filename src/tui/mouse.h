// The mouse: the program draws its own pointer on the text screen, the
// one-cell character B2h (▓), and turns mouse events (cells, buttons,
// modifiers) into pointer moves, left clicks and some keys: a right click
// is Esc, a click on a window's close mark (■) is Esc, a click on a key
// label of the key line is that function key, and the pointer in the
// top-right corner is Alt+U.
#pragma once
#include <cstdint>

#include "platform/backend.h"

extern bool MouseEnabled;
// The pointer must be drawn at its (new) place; set by a move and by
// callers before an idle wait, cleared by ShowPointer. While it is set, a
// move that arrives waits until the pointer has been drawn.
extern bool PointerMoved;
extern bool PointerVisible;
// A left click (a release of the left button) not yet handled.
extern bool MouseClicked;
// The left button was down at the last move taken.
extern bool LeftButtonDown;

// Start-up after the configuration: the mouse is used when the screen
// delivers mouse events.
void InitMouse();
// After the screen is drawn: the pointer in the middle of the screen, no
// click, nothing drawn yet.
void SetUpPointer();
void ShowPointer();
void HidePointer();
// Removes the pointer and takes no more mouse events (at shut-down and
// from the exit chain; twice is harmless).
void ShutDownMouse();

// A mouse event from the input (the keyboard hands them on one at a time).
void MouseReport(const platform::InputEvent& event);
// Takes what earlier events left waiting (a move while the pointer was not
// yet drawn, a release); true when it took something.
bool ServiceMouse();

// Cell of the pointer (1-based).
int PointerColumn();
int PointerRow();

// The idle wait of every input loop: draws the pointer while it moves until
// a key is waiting or a click has been registered; the pointer is hidden on
// return. The caller then looks at MouseClicked or reads the key.
void IdleWait();

void ResetMouse();
