// Dot-matrix printer streams: Epson ESC/P (9-pin FX and 24-pin LQ) and the
// IBM Proprinter. Text at 10, 12, 15 or 17 characters per inch in lines of
// the set line spacing; bit images (ESC K, L, Y, Z and ESC * m) placed at
// the print head's position, each at its own resolution.
#pragma once
#include <string_view>

#include "render/pagemodel.h"
#include "render/streambytes.h"

namespace render {

// Reads the stream as the printer prints it; proprinter selects the IBM
// meaning of the commands where the two differ. An Epson stream that uses
// a 24-pin graphics mode (ESC * 32 to 40) is read again for a 24-pin
// printer, whose line spacing and feed steps count in 1/180 inch instead
// of 1/216 (a first reading looks for such a command). The pages go to
// doc as they are finished.
void ReadDotMatrixStream(const StreamInput& input, bool proprinter, Document& doc);

}  // namespace render
