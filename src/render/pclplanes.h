// Raster rows sent plane by plane, as colour drivers do (ESC * r # U sets
// the planes, ESC * b # V sends each plane's row but the last, ESC * b # W
// the last): each plane keeps its own seed row, and the planes of a row
// become one row of black dots, where the black plane prints or where the
// three colours print together.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "render/pclraster.h"

namespace render {

enum class RasterPlaneSet {
    Single,  // 1: black dots
    Cmy,     // -3: cyan, magenta, yellow
    Kcmy,    // -4: black, cyan, magenta, yellow
    Rgb,     // 3: red, green, blue; a dot with none of them is black
};

// The planes ESC * r # U selects; nullopt for a value no printer knows.
std::optional<RasterPlaneSet> RasterPlaneSetOf(double value);

class RasterPlanes {
public:
    void setPlanes(RasterPlaneSet set);
    RasterPlaneSet planes() const { return set_; }
    // Every plane's seed row becomes white (a raster start, a Y offset).
    void clearSeeds();
    // One plane's transfer in mode, never more than most bytes a row: the
    // next plane's row (last false) or the row's last plane (last true).
    // After the last plane, put gets the row of black dots, its planes not
    // sent being white. A single plane hands on each row (mode 5 may hold
    // several). False for a mode RasterRows does not know; that plane is
    // white.
    bool transfer(int mode, std::string_view data, std::size_t most, bool last, const RasterRows::RowSink& put);

private:
    std::vector<uint8_t> combined(std::size_t most) const;

    static constexpr std::size_t kMostPlanes = 4;
    RasterPlaneSet set_ = RasterPlaneSet::Single;
    std::size_t count_ = 1;
    std::size_t next_ = 0;  // the plane the next transfer sends
    std::array<RasterRows, kMostPlanes> seeds_;
    std::array<std::vector<uint8_t>, kMostPlanes> rows_;
};

}  // namespace render
