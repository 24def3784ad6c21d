#include "print/logoraster.h"

#include <cstring>
#include <string>

#include "print/printer.h"

namespace {

constexpr uint8_t kEsc = 0x1B;

void SendBlock(const uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n && !PrintAborted; ++i) PrinterByte(bytes[i]);
}

void SendText(const std::string& s) { SendBlock(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

void SendBlanks(uint8_t n) {
    for (int i = 0; i < n && !PrintAborted; ++i) PrinterByte(' ');
}

// The graphics command's column count n = 8 x b as nL, nH.
void SendColumnCount(int b) {
    int n = 8 * b;
    PrinterByte(static_cast<uint8_t>(n % 256));
    PrinterByte(static_cast<uint8_t>(n / 256));
}

// The column byte of bit (7 - bitIndex) of byte i in rows first to first + 7,
// the first row in bit 7, inverted so that black pixels become dots.
uint8_t ColumnByte(const uint8_t (*rows)[kScanLineBytes], int first, int i, int bit) {
    uint8_t c = 0;
    for (int r = 0; r < 8; ++r) c = static_cast<uint8_t>(c << 1 | ((rows[first + r][i] >> bit) & 1));
    return static_cast<uint8_t>(~c);
}

}  // namespace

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

void SendPclRow(const uint8_t* row, int b, uint8_t leftOffset) {
    uint8_t buffer[kPclRowBufferBytes];
    int len = CompressPclRow(row, b, buffer);
    SendText("\x1B&a" + std::to_string(leftOffset) + "C\x1B*r1A\x1B*b2M");
    SendText("\x1B*b" + std::to_string(len) + "W");
    SendBlock(buffer, static_cast<std::size_t>(len));
    SendText("\x1B*rB");
}

bool Band::add(const uint8_t* row, int b) {
    std::memcpy(row_[rows_], row, static_cast<std::size_t>(b));
    return ++rows_ == height_;
}

void Band::fillMissingRows(int b) {
    for (int r = rows_; r < height_; ++r) std::memset(row_[r], 0xFF, static_cast<std::size_t>(b));
}

void Band::sendEightPin(int b, uint8_t leftOffset, bool ibmVariant) {
    fillMissingRows(b);
    rows_ = 0;
    SendBlanks(leftOffset);
    const uint8_t command[] = {kEsc, static_cast<uint8_t>(ibmVariant ? 'Z' : '*'), 3};
    SendBlock(command, ibmVariant ? 2 : 3);
    SendColumnCount(b);
    for (int i = 0; i < b && !PrintAborted; ++i)
        for (int bit = 7; bit >= 0; --bit) PrinterByte(ColumnByte(row_, 0, i, bit));
    SendText("\r\n");
}

void Band::sendTwentyFourPin(int b, uint8_t leftOffset, uint8_t bitImageMode) {
    fillMissingRows(b);
    rows_ = 0;
    SendBlanks(leftOffset);
    const uint8_t command[] = {kEsc, '*', bitImageMode};
    SendBlock(command, 3);
    SendColumnCount(b);
    for (int i = 0; i < b && !PrintAborted; ++i)
        for (int bit = 7; bit >= 0; --bit)
            for (int group = 0; group < 24; group += 8) PrinterByte(ColumnByte(row_, group, i, bit));
    SendText("\r\n");
}
