// The sheets and units of a PCL printer: the page sizes its page size
// codes select, the units of measure it allows, the raster resolutions it
// prints at.
#pragma once
#include <cstdint>
#include <optional>

#include "render/pagemodel.h"

namespace render {

// The sheet (portrait) a page size code (ESC & l # A) selects; nullopt
// for a code no printer knows.
std::optional<PageSize> PclPageSize(int code);

// The units of measure (ESC & u # D) a printer sets for a value: the
// allowed value nearest to it, from 96 to 7200 per inch.
int PclUnitsPerInch(double value);

// The raster resolution (ESC * t # R) a printer prints a value at: the
// smallest of 75, 100, 150, 200, 300, 600 and 1200 dpi not below it, 1200
// above them all.
int PclRasterResolution(double value);

}  // namespace render
