#include "platform/mousedriver.h"

#include "platform/machine.h"

namespace platform {

namespace {

// The terminal reports absolute cells, the program counts relative mickeys.
// The driver keeps the target position in mickeys and hands out the motion
// towards it. It cannot know where the program believes the pointer is, so
// after the position is set it first hands out one large motion into the
// top-left corner, where the program's clamping puts both in step.
struct Driver {
    bool present = true;
    MouseEventHandler handler = nullptr;
    uint16_t mask = 0;
    bool busy = false;
    bool synced = false;
    int targetX = 0, targetY = 0;  // mickeys from the top-left corner
    int readX = 0, readY = 0;      // position handed out so far
    bool haveTarget = false;
    bool left = false, right = false;
    uint16_t releases[2] = {0, 0};
};

Driver d;

void callHandler() {
    if (!d.handler || d.mask == 0 || d.busy) return;
    d.busy = true;
    d.handler();
    d.busy = false;
}

// Motion or a button release the handler has not taken yet.
bool eventPending() {
    bool motion = d.haveTarget && (!d.synced || d.targetX != d.readX || d.targetY != d.readY);
    return motion || d.releases[0] > 0 || d.releases[1] > 0;
}

}  // namespace

int mickeysPerColumn() { return 8; }

int mickeysPerRow() {
    switch (machineConfig().rows) {
    case 25: return 16;
    case 28: return 14;
    default: return 8;
    }
}

bool mouseVectorInstalled() { return d.present; }

void mouseSetPosition(int, int) { d.synced = false; }
void mouseSetHorizontalRange(int, int) {}
void mouseSetVerticalRange(int, int) {}

uint16_t mouseButtonState() { return static_cast<uint16_t>((d.left ? 1 : 0) | (d.right ? 2 : 0)); }

uint16_t mouseReleaseCount(int button) {
    if (button < 0 || button > 1) return 0;
    uint16_t n = d.releases[button];
    d.releases[button] = 0;
    return n;
}

void readMotionCounters(int16_t& dx, int16_t& dy) {
    if (!d.synced) {
        d.synced = true;
        d.readX = d.readY = 0;
        dx = dy = -32767;
        return;
    }
    dx = static_cast<int16_t>(d.targetX - d.readX);
    dy = static_cast<int16_t>(d.targetY - d.readY);
    d.readX = d.targetX;
    d.readY = d.targetY;
}

void mouseSetEventHandler(uint16_t mask, MouseEventHandler handler) {
    d.mask = mask;
    d.handler = handler;
    d.synced = false;
}

MouseEventHandler mouseExchangeEventHandler(uint16_t& mask, MouseEventHandler handler) {
    MouseEventHandler old = d.handler;
    uint16_t oldMask = d.mask;
    d.handler = handler;
    d.mask = mask;
    mask = oldMask;
    return old;
}

void mouseReport(int column, int row, bool left, bool right, uint8_t) {
    if (!d.present) return;
    if (d.left && !left) ++d.releases[0];
    if (d.right && !right) ++d.releases[1];
    d.left = left;
    d.right = right;
    d.targetX = (column - 1) * mickeysPerColumn();
    d.targetY = (row - 1) * mickeysPerRow();
    d.haveTarget = true;
    callHandler();
}

bool mouseServicePending() {
    if (!eventPending()) return false;
    Driver before = d;
    callHandler();
    // True when the handler took something; a handler that leaves the
    // event for later (the pointer not yet drawn) is no progress.
    return d.synced != before.synced || d.readX != before.readX || d.readY != before.readY ||
           d.releases[0] != before.releases[0] || d.releases[1] != before.releases[1];
}

void resetMouseDriver(bool present) {
    d = Driver{};
    d.present = present;
}

}  // namespace platform
