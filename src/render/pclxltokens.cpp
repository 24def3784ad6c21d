/*
 * Cuts a binary stream into tokens, one for each call of next(), which picks the token's kind from
 * its first byte and then reads the numbers that belong to it. Reads move the StreamBytes shared
 * with the caller and add to offset_, which places the error messages. After a data length the
 * caller gets past the embedded bytes itself, and only passed() counts those in offset_.
 */
#include "render/pclxltokens.h"

#include <cstring>

namespace render {

namespace {

// The low three bits of these tags are free for the number type, so an array of real32 (5) begins
// with C8h + 5 = CDh.
constexpr int kScalar = 0xC0, kArray = 0xC8, kXy = 0xD0, kBox = 0xE0;
constexpr int kAttrByte = 0xF8, kAttrWord = 0xF9, kData = 0xFA, kDataByte = 0xFB;
constexpr char kUelRest[] = "%-12345X";

// The -1 that marks the end of the stream is not white space, so the skipping loop in next() stops
// there.
bool WhiteSpace(int c) { return c == 0x00 || (c >= 0x09 && c <= 0x0D) || c == 0x20; }

std::string Hex(int c) {
    static const char* digits = "0123456789ABCDEF";
    return std::string{digits[(c >> 4) & 15], digits[c & 15], 'h'};
}

}  // namespace

int XlTypeBytes(int type) {
    static const int bytes[] = {1, 2, 4, 2, 4, 4};
    return type >= 0 && type < 6 ? bytes[type] : 0;
}

double XlNumber(int type, const uint8_t* b, bool bigEndian) {
    const int n = XlTypeBytes(type);
    uint32_t u = 0;
    // The bytes 01 02 give 0102h = 258 with the high byte first and 0201h = 513 with the low byte
    // first.
    for (int i = 0; i < n; ++i) u |= static_cast<uint32_t>(b[bigEndian ? n - 1 - i : i]) << (8 * i);
    switch (type) {
    // The narrowing brings back the sign: FFFFh becomes -1.
    case 3: return static_cast<int16_t>(u);
    case 4: return static_cast<int32_t>(u);
    case 5: {
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f == f ? static_cast<double>(f) : 0;  // a NaN counts as 0
    }
    default: return u;
    }
}

int XlTokens::byte() {
    const int c = in_.next();
    if (c >= 0) ++offset_;
    return c;
}

bool XlTokens::number(int type, double& v) {
    const int n = XlTypeBytes(type);
    std::string_view b = in_.take(static_cast<std::size_t>(n));
    // Counts what was really taken, so a number cut short still leaves offset_ at the end of the
    // stream.
    offset_ += b.size();
    if (static_cast<int>(b.size()) < n) return false;
    v = XlNumber(type, reinterpret_cast<const uint8_t*>(b.data()), bigEndian_);
    return true;
}

bool XlTokens::unsignedOf(int bytes, uint64_t& v) {
    double d = 0;
    // The detour through double loses nothing, since it holds every 32-bit integer exactly.
    if (!number(bytes == 1 ? 0 : bytes == 2 ? 1 : 2, d)) return false;
    v = static_cast<uint64_t>(d);
    return true;
}

bool XlTokens::values(int type, std::size_t count, XlValue& value) {
    value.real = type == 5;
    value.numbers.resize(count);
    for (double& v : value.numbers)
        if (!number(type, v)) return false;
    return true;
}

bool XlTokens::array(int type, XlValue& value, std::string& problem) {
    // The length is itself a tagged number: ubyte, uint16 or uint32.
    const int lengthTag = byte();
    double length = 0;
    // The end of the stream (-1) is caught here too. For the tags that pass, subtracting kScalar
    // leaves type 0, 1 or 2.
    if (lengthTag < kScalar || lengthTag > kScalar + 2) {
        problem = lengthTag < 0 ? "ends inside an array" : "has an array length of tag " + Hex(lengthTag);
        return false;
    }
    if (!number(lengthTag - kScalar, length)) {
        problem = "ends inside an array";
        return false;
    }
    // Must come before values(), which allocates room for the whole count before reading any
    // number.
    if (length > static_cast<double>(kMostArrayNumbers)) {
        problem = "has an array of " + std::to_string(static_cast<uint64_t>(length)) + " numbers";
        return false;
    }
    value.array = true;
    if (!values(type, static_cast<std::size_t>(length), value)) {
        problem = "ends inside an array";
        return false;
    }
    return true;
}

XlToken XlTokens::next() {
    XlToken t;
    int c = byte();
    while (WhiteSpace(c)) c = byte();
    // The kind is still End, its default.
    if (c < 0) return t;
    const auto damaged = [&t, this](const std::string& what) {
        t.kind = XlToken::Kind::Damaged;
        t.problem = "the PCL XL stream " + what + " (at byte " + std::to_string(offset_) + " of it)";
        return t;
    };
    if (c == 0x1B) {
        // sizeof counts the closing zero, hence the 1 less. A rest cut short by the end of the
        // stream also fails the comparison.
        std::string_view rest = in_.look(sizeof kUelRest - 1);
        if (rest != kUelRest) return damaged("holds an escape that is no language exit");
        in_.skip(rest.size());
        offset_ += rest.size();
        t.kind = XlToken::Kind::Uel;
        return t;
    }
    if (c >= 0x41 && c <= 0xBF) {
        t.kind = XlToken::Kind::Operator;
        t.code = c;
        return t;
    }
    t.kind = XlToken::Kind::Value;
    // D3h, for example, splits into group D0h and type 3: an xy pair of two sint16 numbers.
    const int type = c & 7;
    const int group = c & 0xF8;
    if (type <= 5 && (group == kScalar || group == kXy || group == kBox)) {
        const std::size_t count = group == kScalar ? 1 : group == kXy ? 2 : 4;
        if (!values(type, count, t.value)) return damaged("ends inside a value");
        return t;
    }
    if (type <= 5 && group == kArray) {
        std::string problem;
        if (!array(type, t.value, problem)) return damaged(problem);
        return t;
    }
    if (c == kAttrByte || c == kAttrWord) {
        uint64_t id = 0;
        if (!unsignedOf(c == kAttrByte ? 1 : 2, id)) return damaged("ends inside an attribute id");
        t.kind = XlToken::Kind::Attribute;
        t.code = static_cast<int>(id);
        return t;
    }
    if (c == kData || c == kDataByte) {
        if (!unsignedOf(c == kData ? 4 : 1, t.dataLength)) return damaged("ends inside a data length");
        t.kind = XlToken::Kind::Data;
        return t;
    }
    // Tags with type 6 or 7, such as C6h, also end up here.
    return damaged("holds the byte " + Hex(c) + ", which begins no token");
}

}  // namespace render
