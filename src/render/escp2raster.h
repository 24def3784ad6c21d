// The data of an ESC/P 2 raster graphics command (ESC . c v h m nL nH):
// m rows of n dots, (n + 7) / 8 bytes a row with the leftmost dot in bit
// 7, sent as they are (c = 0) or run-length compressed (c = 1: a counter
// byte below 128 is followed by counter + 1 bytes as they are, one of 128
// or more by one byte repeated 257 - counter times; runs go on across the
// ends of rows).
#pragma once
#include <string>

#include "render/bitimagemodes.h"
#include "render/streambytes.h"

namespace render {

// True for the compressions ReadRasterRows knows.
inline bool KnownRasterCompression(int c) { return c == 0 || c == 1; }

// Reads the rows from in. When the stream ends first, the rows read so far
// (the last one completed with white) come back and problem says so; a run
// that goes past the last row is cut there.
DotRows ReadRasterRows(StreamBytes& in, int compression, int rows, int columns, std::string& problem);

}  // namespace render
