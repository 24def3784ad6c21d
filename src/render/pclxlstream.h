// PCL XL printer streams (LaserJet 4 and later, the PCL 6 drivers): the
// PJL job around them and the Universal Exit Language are passed over,
// each job's stream header gives its byte order, and its sessions' pages
// are drawn as the printer prints them (see pclxlpage.h for what is
// drawn). What cannot be drawn is counted by name; a damaged stream ends
// with the pages it has made so far and says where it broke.
#pragma once
#include <string_view>

#include "render/pagemodel.h"
#include "render/streambytes.h"

namespace render {

// True when the bytes at hand begin a PCL XL stream header: a binding byte
// ("(", ")" or "'"), a blank and "HP-PCL XL".
bool IsPclXlHeader(std::string_view bytes);
// True when the line is PJL's "@PJL ENTER LANGUAGE = PCLXL", in any case
// and spacing PJL allows.
bool IsPclXlEnterLanguage(std::string_view line);

// The pages go to doc as they are finished.
void ReadPclXlStream(const StreamInput& input, Document& doc);

}  // namespace render
