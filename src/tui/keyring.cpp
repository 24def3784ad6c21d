/*
 * Moves key words through a circular array, writing at tail_ and reading at head_.
 */
#include "tui/keyring.h"

bool KeyRing::put(uint16_t keyWord) {
    if (full()) return false;
    slots_[tail_] = keyWord;
    tail_ = next(tail_);
    return true;
}

uint16_t KeyRing::take() {
    if (empty()) return 0;
    uint16_t word = slots_[head_];
    head_ = next(head_);
    return word;
}
