// The two faces of the machine: the terminal (the real program) and the
// headless backend (tests). The machine core keeps video memory, the BIOS
// data area and the mouse driver; a backend shows the screen and delivers
// input events.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// One decoded input event.
struct InputEvent {
    enum class Kind { Key, Mouse };
    Kind kind = Kind::Key;
    // Key: the PC key word (scan code high byte, character low byte).
    uint16_t keyWord = 0;
    // Mouse: 1-based cell, buttons held after the event, modifiers.
    int column = 1, row = 1;
    bool left = false, right = false;
    // Modifiers held with the key or mouse event (BIOS shift-state bits:
    // 01h right shift, 02h left shift, 04h Ctrl, 08h Alt).
    uint8_t shiftState = 0;
};

// What the screen should show.
struct ScreenView {
    const uint8_t* cells;  // character/attribute pairs, row by row
    int columns, rows;
    int cursorColumn, cursorRow;  // 0-based
    enum class Cursor { Hidden, Normal, Block } cursor;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Shows the screen; only changed cells need to be drawn.
    virtual void present(const ScreenView& view) = 0;
    // Appends the input that has arrived to events, waiting up to timeoutMs
    // when none has (0 = do not wait).
    virtual void poll(std::vector<InputEvent>& events, int timeoutMs) = 0;
    virtual void bell() = 0;
    // Gives the terminal back in its normal state (at exit and before a
    // child program runs) and takes it again afterwards.
    virtual void suspend() = 0;
    virtual void resume() = 0;
};

}  // namespace platform
