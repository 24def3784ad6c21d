// Length-prefixed string fields as stored in the program's records:
// one length byte followed by room for N characters (code page 437).
// Assigning a longer text cuts it to N characters.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N>
struct PString {
    static_assert(N >= 1 && N <= 255);
    uint8_t len;
    char data[N];

    // The stored text; a length byte above N (a damaged record) is read as N.
    std::string str() const { return std::string(data, std::min<std::size_t>(len, N)); }
    void assign(std::string_view s) {
        std::size_t n = std::min(s.size(), N);
        std::memcpy(data, s.data(), n);
        len = static_cast<uint8_t>(n);
    }
    PString& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    void clear() { len = 0; }
    // True when the length byte exceeds the capacity: the field is damaged.
    bool damaged() const { return len > N; }
    static constexpr std::size_t capacity = N;
};
