#include "render/pclpage.h"

#include <cmath>

namespace render {

namespace {

// A sheet given in millimetres, to the nearest unit.
constexpr PageSize Mm(int64_t w, int64_t h) {
    return {(w * kUnitsPerInch * 10 + 127) / 254, (h * kUnitsPerInch * 10 + 127) / 254};
}

}  // namespace

std::optional<PageSize> PclPageSize(int code) {
    switch (code) {
    case 1: return PageSize{UnitsOf(4) * 29, UnitsOf(2) * 21};     // executive, 7.25 x 10.5 in
    case 2: return PageSize{UnitsOf(2) * 17, 11 * kUnitsPerInch};  // letter
    case 3: return PageSize{UnitsOf(2) * 17, 14 * kUnitsPerInch};  // legal
    case 6: return PageSize{11 * kUnitsPerInch, 17 * kUnitsPerInch};  // ledger
    case 25: return Mm(148, 210);                                     // A5
    case 26: return kA4;
    case 27: return Mm(297, 420);              // A3
    case 45: return Mm(182, 257);              // JIS B5
    case 46: return Mm(257, 364);              // JIS B4
    case 80: return PageSize{UnitsOf(8) * 31, UnitsOf(2) * 15};  // Monarch envelope, 3.875 x 7.5 in
    case 81: return PageSize{UnitsOf(8) * 33, UnitsOf(2) * 19};  // COM-10 envelope, 4.125 x 9.5 in
    case 90: return Mm(110, 220);                                // DL envelope
    case 91: return Mm(162, 229);                                // C5 envelope
    case 100: return Mm(176, 250);                               // B5 envelope
    default: return std::nullopt;
    }
}

int PclUnitsPerInch(double value) {
    static const int kAllowed[] = {96,  100, 120, 144, 150,  160,  180,  200,  225,  240,  288,  300, 360,
                                   400, 450, 480, 600, 720,  800,  900,  1200, 1440, 1800, 2400, 3600, 7200};
    int best = 300;
    double nearest = -1;
    for (int u : kAllowed) {
        const double d = std::fabs(value - u);
        if (nearest < 0 || d < nearest) {
            nearest = d;
            best = u;
        }
    }
    return best;
}

int PclRasterResolution(double value) {
    static const int kResolutions[] = {75, 100, 150, 200, 300, 600, 1200};
    for (int r : kResolutions)
        if (value <= r) return r;
    return 1200;
}

}  // namespace render
