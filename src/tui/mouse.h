// The mouse: the program draws its own pointer on the text screen (a graphic
// arrow in four reserved characters on EGA/VGA, else the character B2h),
// and an event handler called by the mouse driver moves it, registers left
// clicks and turns some mouse actions into keys (right click = Esc, a click
// on a function-key label of the key line = that key, the top-right corner
// = Alt+U).
#pragma once
#include <cstdint>

constexpr uint8_t kPointerGraphic = 1, kPointerCharacter = 2;

extern bool MouseEnabled;
extern uint8_t PointerMode;
extern int PointerX, PointerY;  // virtual pixels: 8 per column, CharHeight per row
extern int MaxX, MaxY;
extern int CharHeight;
extern bool PointerMoved;
extern bool PointerVisible;
extern bool MouseClicked;
extern bool LeftButtonDown;
extern bool HandlerBusy;
extern bool WindowsEnhanced;
// The cell of a click handed on by an input loop to its caller.
extern uint8_t ClickColumn, ClickRow;

// Module start-up: prepares the handler entry and chains the exit handler
// that detaches it from the driver.
void InitMouseModule();
// Start-up after the configuration: Windows check, pointer mode, driver test.
void InitMouse();
// After the screen is known: position, limits, pointer characters, handler.
void SetUpPointer();
void ShowPointer();
void HidePointer();
// Removes the pointer, puts back the font's glyphs, stops the handler.
void ShutDownMouse();
// The handler the driver calls on every mouse event.
void MouseEventHandler();

// Cell of the pointer (1-based).
int PointerColumn();
int PointerRow();

// The idle wait of every input loop: draws the pointer while it moves until
// a key is waiting or a click has been registered; the pointer is hidden on
// return. The caller then looks at MouseClicked or reads the key.
void IdleWait();

bool CtrlPressed();
bool AltPressed();

void ResetMouse();
