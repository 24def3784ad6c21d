// A picture written for the terminal: as sixel (libsixel encodes it) or as
// kitty graphics.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A picture of width x height grey pixels (0 black to 255 white, row after
// row) as one sixel picture (DCS ... ST) in 16 greys, which every sixel
// terminal has the colour registers for. Empty, and problem set, when the
// picture cannot be made.
std::string sixelPicture(const uint8_t* grey, int width, int height, std::string& problem);

// A PNG file as kitty graphics: shown at the cursor (which moves below it),
// base64 in chunks of 4096 bytes, the terminal asked not to answer.
std::string kittyPicture(std::string_view png);

}  // namespace platform
