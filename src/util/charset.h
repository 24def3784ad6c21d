// A set of characters (256 bits), as the key sets and allowed-character
// sets of the program use them.
#pragma once
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// Holds one bit per byte value, so adding a character twice changes nothing and a uint8_t index
// cannot leave the 256 bits.
class CharSet {
public:
    CharSet() = default;
    CharSet(std::initializer_list<uint8_t> chars) {
        for (uint8_t c : chars) add(c);
    }
    static CharSet range(uint8_t from, uint8_t to) {
        CharSet s;
        // The counter is wider than a byte: with to at 255 a uint8_t would wrap to 0 and the loop
        // would not end. When from is above to, the set stays empty.
        for (unsigned c = from; c <= to; ++c) s.add(static_cast<uint8_t>(c));
        return s;
    }
    static CharSet of(std::string_view chars) {
        CharSet s;
        for (char c : chars) s.add(static_cast<uint8_t>(c));
        return s;
    }
    void add(uint8_t c) { bits_.set(c); }
    void remove(uint8_t c) { bits_.reset(c); }
    bool has(uint8_t c) const { return bits_.test(c); }
    void clear() { bits_.reset(); }
    bool empty() const { return bits_.none(); }
    CharSet& operator|=(const CharSet& o) {
        bits_ |= o.bits_;
        return *this;
    }
    bool operator==(const CharSet&) const = default;

private:
    std::bitset<256> bits_;
};
