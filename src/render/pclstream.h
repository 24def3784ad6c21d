// PCL printer streams (LaserJet, DeskJet): text in the printer's fixed
// pitch font on lines of the set line spacing below the top margin, cursor
// positioning, page size and reset, and raster graphics (resolution,
// start, rows in compression modes 0, 1 and 2, end) placed at the cursor.
#pragma once
#include <string_view>

#include "render/pagemodel.h"

namespace render {

void ReadPclStream(std::string_view bytes, Document& doc);

}  // namespace render
