// Dot-matrix printer streams: Epson ESC/P (9-pin FX, 24-pin LQ), ESC/P 2
// and the IBM Proprinter. Text at 10, 12, 15 or 17 characters per inch in
// lines of the set line spacing, at tab stops and set positions; column bit
// images (ESC K, L, Y, Z, ESC * m, ESC ^ m) and ESC/P 2 raster graphics
// (ESC .) placed at the print head's position, each at its own resolution;
// pages ended by form feeds and by feeds past the page length.
#pragma once
#include <string_view>

#include "render/pagemodel.h"
#include "render/streambytes.h"

namespace render {

// Reads the stream as the printer prints it; proprinter selects the IBM
// meaning of the commands where the two differ. A first reading finds out
// what the drawing needs to know beforehand: whether an Epson stream is for
// a 24-pin printer (a 24- or 48-dot graphics mode, ESC/P 2 graphics), whose
// line spacing and feed steps count in 1/180 inch instead of 1/216, and how
// finely passes of dots are interleaved, so that each dot is drawn one
// step of the finest interleave tall. The pages go to doc as they are
// finished.
void ReadDotMatrixStream(const StreamInput& input, bool proprinter, Document& doc);

}  // namespace render
