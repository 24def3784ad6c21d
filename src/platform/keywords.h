// The PC key words of the keys the program and its tests use: the scan
// code in the high byte, the character in the low byte (0 for an extended
// key). Key events carry these words and the type-ahead ring holds them.
#pragma once
#include <cstdint>

namespace KeyWord {

constexpr uint16_t Esc = 0x011B, Backspace = 0x0E08, Tab = 0x0F09, Enter = 0x1C0D, Space = 0x3920;
constexpr uint16_t CtrlA = 0x1E01, CtrlB = 0x3002, CtrlC = 0x2E03, CtrlF = 0x2106, CtrlG = 0x2207, CtrlQ = 0x1011,
                   CtrlT = 0x1414, CtrlY = 0x1519;
constexpr uint16_t F1 = 0x3B00, F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00, F5 = 0x3F00, F6 = 0x4000, F7 = 0x4100,
                   F8 = 0x4200, F9 = 0x4300, F10 = 0x4400;
constexpr uint16_t CtrlF2 = 0x5F00, CtrlF10 = 0x6700, AltF10 = 0x7100, AltU = 0x1600;
constexpr uint16_t Home = 0x4700, Up = 0x4800, PgUp = 0x4900, Left = 0x4B00, Right = 0x4D00, End = 0x4F00,
                   Down = 0x5000, PgDn = 0x5100, Ins = 0x5200, Del = 0x5300;
// Esc without a scan code, as the mouse handler types it for a click on a
// window's close mark.
constexpr uint16_t EscCharacter = 0x001B;

}  // namespace KeyWord
