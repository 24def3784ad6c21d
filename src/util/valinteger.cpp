/*
 * Reads a signed 16-bit number in decimal or "$" hexadecimal, and writes the result only once the
 * whole text has been accepted.
 */
#include "util/valinteger.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ValInteger(std::string_view s, int16_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i >= s.size()) return false;
    long v = 0;
    if (s[i] == '$') {
        if (++i >= s.size()) return false;
        for (; i < s.size(); ++i) {
            int d = HexDigit(s[i]);
            if (d < 0) return false;
            v = v * 16 + d;
            // Testing after each digit keeps v small, so a long text cannot overflow it.
            if (v > 0xFFFF) return false;
        }
        auto pattern = static_cast<int16_t>(static_cast<uint16_t>(v));
        // The sign applies to the 16-bit pattern: "$FFFF" is -1 and "-$FFFF" is 1.
        value = static_cast<int16_t>(negative ? -pattern : pattern);
        return true;
    }
    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i])) return false;
        v = v * 10 + (s[i] - '0');
        // 32768 passes here because "-32768" is valid; without the minus sign it is refused below.
        if (v > 32768) return false;
    }
    if (negative) v = -v;
    if (v > 32767) return false;
    value = static_cast<int16_t>(v);
    return true;
}
