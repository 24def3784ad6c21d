// Screen output and windows: characters and attributes straight into the
// text screen buffer, colours from the 20 active colour roles, framed
// windows with shadows that save and restore what lies under them, and a
// stack of background masks. Coordinates are 1-based columns and rows.
#pragma once
#include <cstdint>
#include <string_view>

// The 20 colour roles in use, filled at start-up from the configuration.
extern uint8_t ActiveColours[20];
// 1 monochrome, 2 colour, 3 alternative colour table.
extern uint8_t ActiveScheme;

inline uint8_t& TextColour = ActiveColours[0];
inline uint8_t& ShadowColour = ActiveColours[1];
inline uint8_t& HotKeyColour = ActiveColours[3];
inline uint8_t& SelectedHotKeyColour = ActiveColours[4];
inline uint8_t& SelectionColour = ActiveColours[5];
inline uint8_t& FrameColour = ActiveColours[6];
inline uint8_t& CaptionColour = ActiveColours[7];
inline uint8_t& PromptColour = ActiveColours[8];
inline uint8_t& KeyLineBackground = ActiveColours[10];
inline uint8_t& BottomBackground = ActiveColours[11];
inline uint8_t& BoxBackground = ActiveColours[13];
inline uint8_t& HelpHighlightColour = ActiveColours[16];
inline uint8_t& KeyLineTextColour = ActiveColours[18];
inline uint8_t& KeyLineKeyColour = ActiveColours[19];

// The current background, ORed into every attribute written.
extern uint8_t BackgroundMask;

// Frame characters of code page 437.
constexpr char kFrameTopLeft = '\xDA', kFrameTopRight = '\xBF', kFrameBottomLeft = '\xC0', kFrameBottomRight = '\xD9',
               kFrameHorizontal = '\xC4', kFrameVertical = '\xB3';

// Screen columns and rows, as the screen the backend offers has them.
int ScreenColumns();
int ScreenRows();

uint32_t CellOffset(uint8_t x, uint8_t y);
void WriteText(uint8_t x, uint8_t y, std::string_view text);
// Like WriteText; 01h followed by v sets TextColour to v and writes nothing.
void WriteCodedText(uint8_t x, uint8_t y, std::string_view text);
void WriteColored(uint8_t colour, uint8_t x, uint8_t y, std::string_view text);
void WriteCentered(uint8_t colour, uint8_t left, uint8_t right, uint8_t y, std::string_view text);
void SetAttributes(uint8_t x, uint8_t y, uint8_t count, uint8_t colour);
void RepeatChar(uint8_t x, uint8_t y, uint8_t count, char ch);
// Key names in KeyLineKeyColour, descriptions in KeyLineTextColour; the
// labels F1 to F10 are noted for clicks (tui/keylabels.h).
void DrawKeyLine(uint8_t y, std::string_view text);
// 0-based corners; blanks in BackgroundMask + TextColour.
void ClearRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
// Moves the rows of the rectangle (0-based corners, cut to the screen) up
// by lines and fills the rows that come free at its bottom with blanks of
// attribute; 0 lines, or more than the rectangle has, clears it.
void ScrollUp(uint8_t lines, uint8_t attribute, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
void DrawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t style);
// Styles 1-4 framed with shadow, 5 cleared only, 6 saved only.
void OpenWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t style);
void OpenBottomWindow(uint8_t top, uint8_t bottom);
void CloseWindow();
int WindowDepth();
void PushBackground(uint8_t mask);
void PopBackground();

// 0 hidden, 1 normal, 2 block; other values are only remembered.
void SetCursorShape(uint8_t type);
uint8_t CursorShape();
void SetCursorPos(uint8_t x, uint8_t y);
uint8_t CursorColumn();
uint8_t CursorRow();
void Beep();

// Window stack empty, background 0, cursor type normal, no key labels.
void ResetScreen();
