// The type-ahead ring: a queue of key words with room for 15. A key put
// into a full ring is dropped.
#pragma once
#include <array>
#include <cstdint>

class KeyRing {
public:
    static constexpr int kCapacity = 15;

    bool empty() const { return head_ == tail_; }
    bool full() const { return next(tail_) == head_; }
    int count() const { return (tail_ - head_ + kSlots) % kSlots; }
    // False (and nothing kept) when the ring is full.
    bool put(uint16_t keyWord);
    // The oldest key word; 0 when the ring is empty.
    uint16_t take();
    void clear() { head_ = tail_ = 0; }

private:
    // One slot always stays free, so that a full ring is told from an empty one.
    static constexpr int kSlots = kCapacity + 1;
    static int next(int i) { return (i + 1) % kSlots; }
    std::array<uint16_t, kSlots> slots_{};
    int head_ = 0, tail_ = 0;
};
