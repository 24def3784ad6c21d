// The 128-byte header of a PCX picture file, little-endian. The logo reader
// uses version, encoding, the picture window and bytes per line; the other
// fields are read and ignored.
#pragma once
#include <cstddef>
#include <cstdint>

#include "util/lefield.h"

struct PcxHeader {
    uint8_t manufacturer;  // 0Ah in PCX files
    uint8_t version;       // 5 or less
    uint8_t encoding;      // 0 or 1; the body is always run-length decoded
    uint8_t bitsPerPixel;  // 1 expected
    Le16 xMin;
    Le16 yMin;
    Le16 xMax;
    Le16 yMax;
    uint8_t resolutionsAndPalette[53];  // resolutions, 16-colour palette, reserved
    uint8_t planes;                     // 1 expected
    Le16 bytesPerLine;                  // decoded bytes that make one row
    uint8_t filler[60];                 // palette type and filler
};

static_assert(sizeof(PcxHeader) == 128 && alignof(PcxHeader) == 1);
static_assert(offsetof(PcxHeader, xMin) == 4);
static_assert(offsetof(PcxHeader, yMax) == 10);
static_assert(offsetof(PcxHeader, planes) == 65);
static_assert(offsetof(PcxHeader, bytesPerLine) == 66);
