#include "app/letterlist.h"

#include "tui/keyboard.h"
#include "tui/mouse.h"

void RunLetterList() {
    // Until the letter list screen is built, the desktop waits for F10 or Esc.
    for (;;) {
        IdleWait();
        if (MouseClicked) {
            MouseClicked = false;
            continue;
        }
        uint8_t key = GetKey();
        if (key == 27) return;
        if (key == 0 && GetKey() == Scan::F10) return;
    }
}
