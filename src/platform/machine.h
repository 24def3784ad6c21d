// The PC the program runs on: video memory, the BIOS data area, the BIOS
// video and keyboard services, the VGA character generator and I/O ports,
// at the level the program calls them. Which backend shows the screen and
// delivers input is chosen once at start (terminal or headless).
#pragma once
#include <cstdint>
#include <memory>

#include "platform/backend.h"

namespace platform {

// What kind of PC the machine presents.
struct MachineConfig {
    bool vga = false;       // answers the display-combination call
    bool ega = false;       // answers the EGA-information call
    uint8_t videoMode = 3;  // 3 colour text, 7 monochrome
    uint8_t columns = 80;
    uint8_t rows = 25;
    uint8_t displayPage = 0;
    uint8_t windowsAL = 0;             // multiplex 1600h: 00h or 80h = no enhanced mode
    bool mouseDriver = true;           // mouse interrupt vector installed
    bool monochromeEquipment = false;  // equipment word bits 4-5 = 11b
};

// Installs a backend and the machine it presents; resets all machine state.
void startMachine(std::unique_ptr<Backend> backend, const MachineConfig& config);
Backend* currentBackend();
const MachineConfig& machineConfig();

// ---- BIOS data area (segment 0040h) ----
// Offsets the program reads: 17h shift state, 1Ah keyboard head, 1Ch tail,
// 1Eh..3Dh the keyboard ring, 4Ah columns (word), 84h rows minus one.
uint8_t* biosData();
uint16_t biosWord(uint16_t offset);
void setBiosWord(uint16_t offset, uint16_t value);

// ---- Video memory ----
// The text screen buffer of the displayed page: columns x rows cells of
// character and attribute.
uint8_t* screenMemory();
std::size_t screenMemorySize();
// Plane 2 of the video memory (the character generator), 64 KB.
uint8_t* characterGenerator();
// True while the sequencer and graphics controller registers give the
// processor access to plane 2 at A000h.
bool plane2Open();

// ---- BIOS video services ----
struct VideoState {
    uint8_t mode, columns, page;
};
VideoState getVideoMode();                       // function 0Fh
uint8_t readDisplayCombination();                // 1Ah/00h: AL (1Ah = VGA)
uint16_t egaInformation();                       // 12h/10h: CX (0 = no EGA)
uint8_t fontLastRow();                           // 11h/30h: DL
void setCursorType(uint8_t start, uint8_t end);  // 01h
void getCursorType(uint8_t& start, uint8_t& end);
void setCursorPosition(uint8_t page, uint8_t column, uint8_t row);                                          // 02h
void getCursorPosition(uint8_t page, uint8_t& column, uint8_t& row);                                        // 03h
void scrollUp(uint8_t lines, uint8_t attribute, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);  // 06h
void teletype(uint8_t ch);  // 0Eh (the bell makes a beep)
uint16_t equipmentWord();
uint8_t multiplexWindowsCheck();  // 2Fh/1600h: AL

// ---- I/O ports (VGA sequencer, graphics controller, status ports) ----
uint8_t inPort(uint16_t port);
void outPort(uint16_t port, uint8_t value);
void disableInterrupts();
void enableInterrupts();

// ---- BIOS keyboard services ----
// Function 01h: a key is waiting. Pumps the input; when nothing is waiting,
// shows the screen and blocks briefly on the terminal (the idle wait).
bool keyAvailable();
// Function 01h without the idle wait: takes in the input that has arrived
// and tells whether a key is waiting; never blocks (for loops that work
// between their looks at the keyboard, such as sending printer bytes).
bool keyAvailableNow();
// Function 00h: waits for the next key word and takes it from the ring.
uint16_t readKey();
// Function 02h: the shift state byte.
uint8_t shiftState();
// The keyboard interrupt: puts a key word into the ring (a full ring drops it).
void keyboardInterrupt(uint16_t keyWord);

// Shows the current screen on the backend now.
void flushScreen();

}  // namespace platform
