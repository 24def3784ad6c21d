#include "tui/keyboard.h"

#include "platform/input.h"
#include "tui/keyring.h"
#include "tui/mouse.h"

int32_t HelpTopic = 0;

namespace {

constexpr int kTopicStackSize = 20;
// How long the idle wait waits for input before it looks again.
constexpr int kIdleWaitMs = 500;

bool pending = false;
uint8_t pendingCode = 0;
int32_t topicStack[kTopicStackSize];
int topicDepth = 0;
KeyRing ring;
HelpHook helpHook = nullptr;

// Hands the input that has arrived on: keys into the ring while it has
// room (the others wait, so that a paste longer than the ring is not cut),
// and at most one mouse event, so that the pointer can be drawn between
// two of them. True when anything was taken.
bool Deliver() {
    bool took = false;
    while (const platform::InputEvent* e = platform::nextInput()) {
        if (e->kind == platform::InputEvent::Kind::Key) {
            if (!ring.put(e->keyWord)) break;
            platform::dropInput();
            took = true;
            continue;
        }
        const platform::InputEvent mouse = *e;
        platform::dropInput();
        MouseReport(mouse);
        return true;
    }
    return took;
}

// Takes in what has arrived; true when anything was taken.
bool TakeIn() {
    platform::takeInInput();
    bool took = Deliver();
    took |= ServiceMouse();
    return took;
}

// The idle wait: a key in the ring, or after showing the screen and waiting
// a short time. False also when only the mouse moved, so that the caller
// draws the pointer first.
bool RingHasKeyAfterWaiting() {
    bool took = TakeIn();
    if (!ring.empty()) return true;
    if (took) return false;
    platform::waitForInput(kIdleWaitMs);
    Deliver();
    ServiceMouse();
    return !ring.empty();
}

}  // namespace

void SetHelpHook(HelpHook hook) { helpHook = hook; }

bool KeyWaiting() { return pending || RingHasKeyAfterWaiting(); }

bool KeyWaitingNow() {
    if (pending) return true;
    TakeIn();
    return !ring.empty();
}

uint16_t ReadKeyWord() {
    while (!RingHasKeyAfterWaiting()) {}
    return ring.take();
}

uint8_t GetKey() {
    if (pending) {
        pending = false;
        return pendingCode;
    }
    uint16_t word = ReadKeyWord();
    uint8_t ch = static_cast<uint8_t>(word & 0xFF);
    if (ch != 0) return ch;
    // Kept aside while help runs: keys read there go through here too.
    uint8_t code = static_cast<uint8_t>(word >> 8);
    if (code == Scan::F1 && helpHook) helpHook(HelpTopic);
    pendingCode = code;
    pending = true;
    PointerMoved = true;
    return 0;
}

void FlushKeyboard() { ring.clear(); }

void StuffKey(uint16_t keyWord) {
    if (keyWord != 0) ring.put(keyWord);
}

int KeysInRing() { return ring.count(); }

void PushHelpTopic(int32_t topic) {
    if (topicDepth < kTopicStackSize) topicStack[topicDepth++] = HelpTopic;
    HelpTopic = topic;
}

void PopHelpTopic() {
    if (topicDepth > 0) HelpTopic = topicStack[--topicDepth];
}

void ResetKeyboard() {
    pending = false;
    pendingCode = 0;
    HelpTopic = 0;
    topicDepth = 0;
    ring.clear();
    helpHook = nullptr;
}
