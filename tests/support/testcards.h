// For tests: card files built byte by byte from the record layouts, without
// the card file code, so that what it writes can be compared with them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct HandCard {
    int32_t date = 0;
    std::string recipient, attention, fax, phone, pages, street, city;
    std::vector<std::string> lines;  // up to 71
    uint8_t kind = 1;
};

// A card of the date with the recipient and one text line naming it.
inline HandCard Card(const std::string& recipient, int32_t date) {
    HandCard c;
    c.date = date;
    c.recipient = recipient;
    c.lines = {"Text von " + recipient};
    return c;
}

inline void PutLe32(std::string& b, std::size_t at, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(u >> (8 * i));
}

// Length byte, the text, zero bytes up to the capacity.
inline void PutString(std::string& b, std::size_t at, std::size_t capacity, const std::string& s) {
    std::string t = s.substr(0, capacity);
    b[at] = static_cast<char>(t.size());
    b.replace(at + 1, t.size(), t);
}

// One 6113-byte record of ZETT.KE3; unused bytes are zero.
inline std::string HandRecord(const HandCard& c) {
    std::string b(6113, '\0');
    PutLe32(b, 0, c.date);
    PutString(b, 4, 50, c.recipient);
    PutString(b, 55, 50, c.attention);
    PutString(b, 106, 50, c.fax);
    PutString(b, 157, 50, c.phone);
    PutString(b, 208, 50, c.pages);
    for (std::size_t k = 0; k < c.lines.size() && k < 71; ++k) PutString(b, 259 + 81 * k, 80, c.lines[k]);
    b[6010] = static_cast<char>(c.kind);
    PutString(b, 6011, 50, c.street);
    PutString(b, 6062, 50, c.city);
    return b;
}

// ZETT.KI3 from (record number, date key) pairs.
inline std::string HandIndex(const std::vector<std::pair<int32_t, int32_t>>& entries) {
    std::string b(8 * entries.size(), '\0');
    for (std::size_t i = 0; i < entries.size(); ++i) {
        PutLe32(b, 8 * i, entries[i].first);
        PutLe32(b, 8 * i + 4, entries[i].second);
    }
    return b;
}

// Equal bytes; otherwise the first offset where they differ (no dump of
// whole files).
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    auto r = ::testing::AssertionFailure();
    r << "sizes " << actual.size() << " and " << expected.size() << ", first difference at offset " << i;
    if (i < actual.size() && i < expected.size())
        r << " (record " << i / 6113 << " offset " << i % 6113 << "): " << int(uint8_t(actual[i])) << " instead of "
          << int(uint8_t(expected[i]));
    return r;
}
