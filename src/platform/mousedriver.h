// The mouse driver functions the program uses. Terminal mouse reports
// become driver events; the event handler is called from the input pump,
// where the driver's interrupt would have called it, and never re-entered.
#pragma once
#include <cstdint>

namespace platform {

using MouseEventHandler = void (*)();

bool mouseVectorInstalled();                                          // vector 33h not 0000:0000
void mouseSetPosition(int x, int y);                                  // function 04h
void mouseSetHorizontalRange(int min, int max);                       // function 07h
void mouseSetVerticalRange(int min, int max);                         // function 08h
uint16_t mouseButtonState();                                          // function 03h: bit 0 left, bit 1 right
uint16_t mouseReleaseCount(int button);                               // function 06h: since the last call
void readMotionCounters(int16_t& dx, int16_t& dy);                    // function 0Bh: mickeys since the last call
void mouseSetEventHandler(uint16_t mask, MouseEventHandler handler);  // function 0Ch
// Function 14h: installs handler and mask and hands back the ones they
// replace, so that a caller can detach the handler and put it back later.
MouseEventHandler mouseExchangeEventHandler(uint16_t& mask, MouseEventHandler handler);

// Mickeys per text cell; the program's virtual pixels move by these.
int mickeysPerColumn();
int mickeysPerRow();

// Machine side: a mouse report from the backend (1-based cell).
void mouseReport(int column, int row, bool left, bool right, uint8_t shiftState);
// Calls the event handler again while motion or a release is left unread.
// Returns true when the handler took something.
bool mouseServicePending();
void resetMouseDriver(bool present);

}  // namespace platform
