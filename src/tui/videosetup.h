// What the program runs on: EGA/VGA presence, video mode, text columns and
// rows, display page. Taken once at start-up and never changed.
#pragma once
#include <cstdint>

extern bool EgaVgaPresent;
extern uint8_t VideoMode;
extern uint8_t ScreenCols;
extern uint8_t ScreenRows;
extern uint8_t DisplayPage;

// Sets EgaVgaPresent from the display-combination and EGA-information calls.
void DetectAdapter();
// DetectAdapter, then mode, columns, page and rows.
void QueryVideoState();
void ResetVideoSetup();
