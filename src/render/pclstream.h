// PCL 5 printer streams (LaserJet, DeskJet) of any driver: text in the
// printer's fixed pitch font on lines of the set line spacing within the
// text area (top margin, text length, perforation skip, left margin),
// cursor positioning in columns and rows, decipoints and the set unit of
// measure, absolute or relative; page size, orientation and registration;
// raster graphics (resolution, source width and height, start at the left
// edge or the cursor, Y offset, rows in the compression modes of
// pclraster.h, colour planes made black as pclplanes.h says, end) placed
// on the logical page. A page ends with a form
// feed, a page eject or a reset after something printed, and when text
// passes the text area. PJL lines in front of a job are passed over, and a
// job in another printer language is skipped with a problem.
#pragma once

#include "render/pagemodel.h"
#include "render/streambytes.h"

namespace render {

// The pages go to doc as they are finished.
void ReadPclStream(const StreamInput& input, Document& doc);

}  // namespace render
