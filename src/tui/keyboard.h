// Reading keys: extended keys arrive as 0 followed by their scan code, F1
// opens the help viewer wherever a key is read, and the BIOS type-ahead
// ring can be emptied and filled.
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

// A key (or the second code of an extended key) is waiting.
bool KeyWaiting();
// A key is waiting, without the idle wait: returns at once.
bool KeyWaitingNow();
// The next character; an extended key gives 0 and then its scan code.
uint8_t GetKey();
// Empties the type-ahead ring.
void FlushKeyboard();
// Appends a key word (scan code high, character low); a full ring drops it.
void StuffKey(uint16_t keyWord);
void PushHelpTopic(int32_t topic);
void PopHelpTopic();
// No pending code, help topic 0, empty topic stack.
void ResetKeyboard();
