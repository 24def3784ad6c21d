// Test helpers for logo pictures: PCX files made byte by byte, a black and
// white bitmap type, and decoders of the printer streams a logo produces.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Rows of pixels, true = white.
using Bitmap = std::vector<std::vector<bool>>;

struct PcxShape {
    uint8_t version = 5, encoding = 1;
    uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0, bytesPerLine = 0;
};

// A 128-byte header.
std::string PcxHeaderBytes(const PcxShape& s);
// A whole file of the bitmap: rows padded to bytesPerLine with black
// (0 bits, as other programs pad), each row run-length encoded on its own.
std::string PcxFileOf(const Bitmap& picture, uint16_t bytesPerLine = 0);
// A bitmap of w x h with a pattern that shows shifts, drops and repeats.
Bitmap TestPattern(int w, int h);

// What a printer would make of a stream: one entry per dot row.
struct PrintedRows {
    std::vector<std::vector<bool>> rows;  // true = white (no dot)
    std::vector<int> leftOffsets;         // blanks or PCL column of each row
    std::string problem;                  // empty when the stream parsed
};
// PCL raster rows (ESC & a n C, ESC * r 1 A, ESC * b 2 M, ESC * b n W with
// PackBits data, ESC * r B) after the set-up bytes.
PrintedRows DecodePclStream(const std::string& stream, std::size_t setupBytes);
// 8-pin (ESC * 3 or ESC Z) or 24-pin (ESC * m) bands after the set-up bytes.
PrintedRows DecodeBandStream(const std::string& stream, std::size_t setupBytes, int pins);
// PackBits decoding; false on a damaged buffer.
bool UnpackBits(const uint8_t* data, std::size_t n, std::vector<uint8_t>& out);
