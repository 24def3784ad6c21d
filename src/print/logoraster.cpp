#include "print/logoraster.h"

#include <cstring>
#include <string>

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

int CompressPclRow(const uint8_t* row, int b, uint8_t* out) {
    int len = 0;
    int literalHeader = -1;  // the header of the literal run appended last, if any
    uint8_t prev = row[0];
    int count = 1;
    for (int i = 1; i < b; ++i) {
        uint8_t cur = row[i];
        if (cur == prev) {
            if (count == 127) {
                out[len++] = 130;
                out[len++] = static_cast<uint8_t>(~prev);
                literalHeader = -1;
                count = 1;
            } else {
                ++count;
            }
            continue;
        }
        if (count == 1) {
            if (literalHeader >= 0 && out[literalHeader] < 127) {
                ++out[literalHeader];
            } else {
                literalHeader = len;
                out[len++] = 0;
            }
            out[len++] = static_cast<uint8_t>(~prev);
        } else {
            out[len++] = static_cast<uint8_t>(257 - count);
            out[len++] = static_cast<uint8_t>(~prev);
            literalHeader = -1;
        }
        prev = cur;
        count = 1;
    }
    out[len++] = static_cast<uint8_t>(257 - count);
    out[len++] = static_cast<uint8_t>(~prev);
    return len;
}

void SendPclRow(LogoBytes& out, const uint8_t* row, int b, uint8_t leftOffset) {
    uint8_t buffer[kPclRowBufferBytes];
    int len = CompressPclRow(row, b, buffer);
    out.put("\x1B&a" + std::to_string(leftOffset) + "C\x1B*r1A\x1B*b2M");
    out.put("\x1B*b" + std::to_string(len) + "W");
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
