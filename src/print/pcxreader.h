// The logo reader: checks the header of a monochrome PCX picture and
// delivers its body row by row, run-length decoded and at the same time
// squeezed or stretched horizontally into the reader's scan line, or
// skipped.
//
// Rows are bytes-per-line decoded bytes, 8 pixels each, leftmost in bit 7;
// a 1 bit is white. Runs continue from one row into the next. The body is
// read in blocks into the reader's buffer; a body that ends early repeats
// the last byte it had.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "print/pcxheader.h"
#include "print/rowscaler.h"

constexpr int kScanLineBytes = 450;  // 3600 dots
constexpr int kScanLineDots = kScanLineBytes * 8;
constexpr uint16_t kLogoBufferBytes = 16768;
// A step that never comes: the row is copied pixel for pixel.
constexpr uint32_t kOneToOne = UINT32_MAX;

// Reads and checks the header of the picture name. Returns 0 when it was
// read and accepted, the I/O error code when the file cannot be opened or
// 128 bytes cannot be read, -1 for a version above 5 or an encoding above 1.
// The file is closed again in every case.
int16_t ReadPcxHeader(std::string_view name, PcxHeader& header);

class LogoReader {
public:
    // Opens the picture's body (from byte 128) and resets the state. False
    // when the file cannot be opened or holds no body byte at all: there is
    // nothing to repeat then.
    bool openBody(std::string_view name, const PcxHeader& header);
    void close();

    // One of these per picture row. The step is the number of thousandths of
    // a pixel after which one pixel is dropped (shrink) or repeated once more
    // (stretch); kOneToOne copies the row. Both return the number of dots
    // produced, at most kScanLineDots; the bits of a last incomplete byte
    // that received none are white.
    void skipRow();
    int shrinkRow(uint32_t step);
    int stretchRow(uint32_t step);
    // The row made last (kScanLineBytes bytes), leftmost dot in bit 7 of
    // byte 0; a set bit is white. Bytes past the dots produced are 0 after
    // shrinkRow and keep what an earlier row left there after stretchRow (0
    // before the first); the caller may change them.
    uint8_t* scanLine() { return scanLine_; }

private:
    uint8_t takeByte();
    uint8_t decodeByte();
    void decodeBytes(uint8_t* out, uint32_t n);
    void skipBytes(uint32_t n);
    int scaleRow(bool stretch, uint32_t step);
    void skipAtEnd(uint32_t n);

    platform::DosFile file_;
    std::unique_ptr<uint8_t[]> buffer_;  // kLogoBufferBytes, taken at the first opening
    uint16_t bytesPerLine_ = 0;
    uint16_t fill_ = kLogoBufferBytes;
    uint16_t pos_ = kLogoBufferBytes;
    bool atEnd_ = false;
    uint8_t runCount_ = 0;
    uint8_t runValue_ = 0;
    uint8_t scanLine_[kScanLineBytes] = {};
    std::unique_ptr<RowScaler> scaler_;  // the one of the last row scaled
    std::vector<uint8_t> row_;           // the decoded bytes the scaler takes
};
