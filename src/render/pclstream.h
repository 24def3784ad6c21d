// PCL printer streams (LaserJet, DeskJet): text in the printer's fixed
// pitch font on lines of the set line spacing below the top margin, cursor
// positioning, page size and reset, and raster graphics (resolution,
// start, rows in compression modes 0, 1 and 2, end) placed at the cursor.
#pragma once
#include <string_view>

#include "render/pagemodel.h"
#include "render/streambytes.h"

namespace render {

// The pages go to doc as they are finished.
void ReadPclStream(const StreamInput& input, Document& doc);

}  // namespace render
