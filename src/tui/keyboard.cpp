#include "tui/keyboard.h"

#include "platform/machine.h"
#include "tui/help.h"
#include "tui/mouse.h"

int32_t HelpTopic = 0;

namespace {

constexpr uint16_t kHead = 0x1A, kTail = 0x1C, kRingStart = 0x1E, kRingLast = 0x3C;
constexpr int kTopicStackSize = 20;

bool pending = false;
uint8_t pendingCode = 0;
int32_t topicStack[kTopicStackSize];
int topicDepth = 0;

}  // namespace

bool KeyWaiting() { return pending || platform::keyAvailable(); }

bool KeyWaitingNow() { return pending || platform::keyAvailableNow(); }

uint8_t GetKey() {
    if (pending) {
        pending = false;
        return pendingCode;
    }
    uint16_t word = platform::readKey();
    uint8_t ch = static_cast<uint8_t>(word & 0xFF);
    if (ch != 0) return ch;
    // Kept aside while the viewer runs: keys read there go through here too.
    uint8_t code = static_cast<uint8_t>(word >> 8);
    if (code == Scan::F1) ShowHelp(HelpTopic);
    pendingCode = code;
    pending = true;
    PointerMoved = true;
    return 0;
}

void FlushKeyboard() { platform::setBiosWord(kTail, platform::biosWord(kHead)); }

void StuffKey(uint16_t keyWord) {
    if (keyWord == 0) return;
    uint16_t t = platform::biosWord(kTail);
    uint16_t next = t == kRingLast ? kRingStart : static_cast<uint16_t>(t + 2);
    if (next == platform::biosWord(kHead)) return;
    platform::setBiosWord(t, keyWord);
    platform::setBiosWord(kTail, next);
}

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
}
