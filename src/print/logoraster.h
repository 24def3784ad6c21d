// The printer sequences of a logo: PCL raster rows in compression mode 2
// (PackBits) and the column graphics of 8-pin and 24-pin bands. Bytes go
// out through PrinterByte; a set bit of a row is white, a printed dot black.
#pragma once
#include <cstdint>

#include "print/pcxreader.h"

// The longest compressed row: a literal header for every byte at worst.
constexpr int kPclRowBufferBytes = 2 * kScanLineBytes + 2;

// Compresses the first b (1 to 450) bytes of row, inverted, into out;
// returns the number of bytes written.
int CompressPclRow(const uint8_t* row, int b, uint8_t* out);

// One PCL raster row of the first b bytes of row at column leftOffset.
void SendPclRow(const uint8_t* row, int b, uint8_t leftOffset);

// Rows of one band of dot-matrix graphics, 8 or 24 of them.
class Band {
public:
    explicit Band(int height) : height_(height) {}
    // Copies the first b bytes of row into the band's next row; true when
    // the band is full.
    bool add(const uint8_t* row, int b);
    int rows() const { return rows_; }
    // Prints the band (an incomplete one with its missing rows white) and
    // empties it. eightPinCommand is ESC * 3 or ESC Z; bitImageMode is the
    // m of ESC * m for 24 pins.
    void sendEightPin(int b, uint8_t leftOffset, bool ibmVariant);
    void sendTwentyFourPin(int b, uint8_t leftOffset, uint8_t bitImageMode);

private:
    void fillMissingRows(int b);
    int height_;
    int rows_ = 0;
    uint8_t row_[24][kScanLineBytes] = {};
};
