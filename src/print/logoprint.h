// Logo raster output: prints a monochrome PCX picture on the printer at the
// current print position, scaled by two percentages, through the raw byte
// path of the printer channel.
#pragma once
#include <cstdint>
#include <string_view>

// name is the picture's path (at most 255 characters). Returns false when
// the user aborted the print with Esc, true in every other case, including
// a picture that cannot be read.
bool LogoPrint(std::string_view name, int16_t xPercent, int16_t yPercent);
