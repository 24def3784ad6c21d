// Little-endian integer fields of on-disk records, whatever the host's
// byte order. They have alignment 1, so records can be packed exactly.
#pragma once
#include <cstdint>

struct Le16 {
    uint8_t b[2];
    uint16_t get() const { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }
    void set(uint16_t v) {
        b[0] = static_cast<uint8_t>(v);
        b[1] = static_cast<uint8_t>(v >> 8);
    }
};

struct Le32 {
    uint8_t b[4];
    int32_t get() const {
        uint32_t v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return static_cast<int32_t>(v);
    }
    void set(int32_t s) {
        uint32_t v = static_cast<uint32_t>(s);
        for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    }
};

static_assert(sizeof(Le16) == 2 && alignof(Le16) == 1);
static_assert(sizeof(Le32) == 4 && alignof(Le32) == 1);
