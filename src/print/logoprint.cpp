#include "print/logoprint.h"

bool LogoPrint(std::string_view, int16_t, int16_t) {
    // Prints nothing yet: the raster output for the graphics modes comes with the logo reader.
    return true;
}
