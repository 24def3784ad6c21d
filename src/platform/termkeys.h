// The terminal's input bytes as PC keyboard and mouse events. Keys become
// the key words the BIOS keyboard service hands out (scan code in the high
// byte, character in the low byte, 0 for an extended key); xterm SGR mouse
// reports become mouse events with the buttons held after them. Text typed
// or pasted in UTF-8 becomes code page 437 characters, one key each; a
// character the code page lacks comes as its German office spelling (€ as
// the three keys E U R, see cp437spelling.h), and one without a spelling,
// like a broken byte, is counted as refused so that the terminal beeps.
// The decoder knows nothing of the terminal itself, so it is tested with
// byte strings.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace platform {

class TermKeyDecoder {
public:
    // Decodes the bytes; what forms a complete key or report is appended to
    // events, an incomplete tail is kept for the next call.
    void feed(std::string_view bytes, std::vector<InputEvent>& events);
    // True while an incomplete sequence waits for its rest.
    bool waiting() const { return !pending_.empty(); }
    // The escape delay has passed without more input: a lone ESC is the
    // Esc key, ESC and one character an Alt key; a broken sequence is
    // dropped.
    void expire(std::vector<InputEvent>& events);
    // Forgets the pending bytes and the button state.
    void reset();
    // The characters refused since the last call (none of the code page
    // and no spelling, or broken UTF-8): the caller beeps for them.
    int takeRefused();
    // The screen mouse cells are kept on (80 x 25 until told otherwise):
    // a report may name any cell, even one far beyond the screen.
    void setScreenSize(int columns, int rows);

private:
    // Decodes one unit from the front of pending_; returns the bytes it
    // used, or 0 when the unit is incomplete.
    std::size_t decodeOne(bool final, std::vector<InputEvent>& events);
    std::size_t decodeEscape(bool final, std::vector<InputEvent>& events);
    std::size_t decodeCsi(bool final, std::vector<InputEvent>& events);
    std::size_t decodeSs3(bool final, std::vector<InputEvent>& events);
    std::size_t decodeUtf8(bool final, std::vector<InputEvent>& events);
    void mouse(int buttonCode, int column, int row, bool release, std::vector<InputEvent>& events);

    std::string pending_;
    bool discarding_ = false;  // inside the rest of an overlong sequence
    int refused_ = 0;
    bool left_ = false, right_ = false;
    int columns_ = 80, rows_ = 25;
};

// The key word and shift state of a single byte typed alone (ASCII and the
// control characters), with the US-layout scan codes; keyWord 0 when the
// byte is no key.
InputEvent asciiKey(uint8_t byte);

}  // namespace platform
