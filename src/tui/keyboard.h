// Reading keys: extended keys arrive as 0 followed by their scan code, F1
// opens help (through the hook the program registers) wherever a key is
// read, and the type-ahead ring can be emptied and filled. The input that
// arrives is taken in here: keys into the ring, mouse events to the mouse
// (tui/mouse.h).
#pragma once
#include <cstdint>

// Scan codes of the extended keys the program uses.
namespace Scan {
constexpr uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43,
                  F10 = 0x44, Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D, End = 0x4F, Down = 0x50,
                  PgDn = 0x51, Ins = 0x52, Del = 0x53, CtrlF2 = 0x5F;
}

// The current help topic (F1 opens it).
extern int32_t HelpTopic;

// What F1 opens: called with the current help topic when GetKey reads F1,
// before F1 is handed on. Null (the start) opens nothing.
using HelpHook = void (*)(int32_t topic);
void SetHelpHook(HelpHook hook);

// A key (or the second code of an extended key) is waiting. Takes in the
// input that has arrived; when there is none, shows the screen and waits a
// short time for it (the idle wait). False also when only mouse input
// arrived, so that the caller can draw the pointer first.
bool KeyWaiting();
// A key is waiting, without the idle wait: returns at once.
bool KeyWaitingNow();
// The next character; an extended key gives 0 and then its scan code.
uint8_t GetKey();
// The next key word from the ring (waiting for one), without the pending
// code of GetKey and without the help hook.
uint16_t ReadKeyWord();
// Empties the type-ahead ring.
void FlushKeyboard();
// Appends a key word (scan code high, character low); a full ring drops it.
void StuffKey(uint16_t keyWord);
// Keys in the ring.
int KeysInRing();
void PushHelpTopic(int32_t topic);
void PopHelpTopic();
// No pending code, help topic 0, empty topic stack, an empty ring, no
// help hook.
void ResetKeyboard();
