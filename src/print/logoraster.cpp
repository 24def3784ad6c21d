#include "print/logoraster.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr uint8_t kEsc = 0x1B;

void SendBlanks(LogoBytes& out, uint8_t n) {
    for (int i = 0; i < n; ++i) out.put(' ');
}

// The graphics command's column count n = 8 x b as nL, nH.
void SendColumnCount(LogoBytes& out, int b) {
    int n = 8 * b;
    out.put(static_cast<uint8_t>(n % 256));
    out.put(static_cast<uint8_t>(n / 256));
}

// The column byte of bit (7 - bitIndex) of byte i in rows first to first + 7,
// the first row in bit 7, inverted so that black pixels become dots.
uint8_t ColumnByte(const uint8_t (*rows)[kScanLineBytes], int first, int i, int bit) {
    uint8_t c = 0;
    for (int r = 0; r < 8; ++r) c = static_cast<uint8_t>(c << 1 | ((rows[first + r][i] >> bit) & 1));
    return static_cast<uint8_t>(~c);
}

}  // namespace

const platform::Status& LogoBytes::flush() {
    if (fill_ > 0 && status_.isOk()) status_ = sink_.write({reinterpret_cast<const char*>(block_), fill_});
    fill_ = 0;
    return status_;
}

// Walks the row a run of equal bytes at a time. A run longer than 127 gives
// runs of 127 copies first; a single byte joins the literal run appended
// just before it while that holds fewer than 128 bytes; the row's last run
// is always written as a run (a single byte as the run of 1, header 0).
int CompressPclRow(const uint8_t* row, int b, uint8_t* out) {
    int len = 0;
    int literalHeader = -1;  // the header of the literal run appended last, if any
    int i = 0;
    while (i < b) {
        uint8_t v = row[i];
        int end = i + 1;
        while (end < b && row[end] == v) ++end;
        int count = end - i;
        auto inverted = static_cast<uint8_t>(~v);
        for (; count > 127; count -= 127) {
            out[len++] = 130;
            out[len++] = inverted;
            literalHeader = -1;
        }
        if (count == 1 && end < b) {
            if (literalHeader >= 0 && out[literalHeader] < 127) {
                ++out[literalHeader];
            } else {
                literalHeader = len;
                out[len++] = 0;
            }
        } else {
            out[len++] = static_cast<uint8_t>(257 - count);
            literalHeader = -1;
        }
        out[len++] = inverted;
        i = end;
    }
    return len;
}

namespace {

// Appends the decimal digits of n to at; returns the end.
char* Decimal(char* at, int n) { return std::to_chars(at, at + 8, n).ptr; }

}  // namespace

void SendPclRow(LogoBytes& out, const uint8_t* row, int b, uint8_t leftOffset) {
    uint8_t buffer[kPclRowBufferBytes];
    int len = CompressPclRow(row, b, buffer);
    char head[48];
    char* at = head;
    auto text = [&at](std::string_view s) { at = std::copy(s.begin(), s.end(), at); };
    text("\x1B&a");
    at = Decimal(at, leftOffset);
    text("C\x1B*r1A\x1B*b2M\x1B*b");
    at = Decimal(at, len);
    text("W");
    out.put(std::string_view(head, static_cast<std::size_t>(at - head)));
    out.put(buffer, static_cast<std::size_t>(len));
    out.put("\x1B*rB");
}

bool Band::add(const uint8_t* row, int b) {
    std::memcpy(row_[rows_], row, static_cast<std::size_t>(b));
    return ++rows_ == height_;
}

void Band::fillMissingRows(int b) {
    for (int r = rows_; r < height_; ++r) std::memset(row_[r], 0xFF, static_cast<std::size_t>(b));
}

void Band::sendEightPin(LogoBytes& out, int b, uint8_t leftOffset, bool ibmVariant) {
    fillMissingRows(b);
    rows_ = 0;
    SendBlanks(out, leftOffset);
    const uint8_t command[] = {kEsc, static_cast<uint8_t>(ibmVariant ? 'Z' : '*'), 3};
    out.put(command, ibmVariant ? 2 : 3);
    SendColumnCount(out, b);
    for (int i = 0; i < b && !out.ended(); ++i)
        for (int bit = 7; bit >= 0; --bit) out.put(ColumnByte(row_, 0, i, bit));
    out.put("\r\n");
}

void Band::sendTwentyFourPin(LogoBytes& out, int b, uint8_t leftOffset, uint8_t bitImageMode) {
    fillMissingRows(b);
    rows_ = 0;
    SendBlanks(out, leftOffset);
    const uint8_t command[] = {kEsc, '*', bitImageMode};
    out.put(command, 3);
    SendColumnCount(out, b);
    for (int i = 0; i < b && !out.ended(); ++i)
        for (int bit = 7; bit >= 0; --bit)
            for (int group = 0; group < 24; group += 8) out.put(ColumnByte(row_, group, i, bit));
    out.put("\r\n");
}
