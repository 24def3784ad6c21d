#include "render/pclplanes.h"

#include <algorithm>

namespace render {

std::optional<RasterPlaneSet> RasterPlaneSetOf(double value) {
    if (value == 1) return RasterPlaneSet::Single;
    if (value == -3) return RasterPlaneSet::Cmy;
    if (value == -4) return RasterPlaneSet::Kcmy;
    if (value == 3) return RasterPlaneSet::Rgb;
    return std::nullopt;
}

void RasterPlanes::setPlanes(RasterPlaneSet set) {
    set_ = set;
    count_ = set == RasterPlaneSet::Single ? 1 : set == RasterPlaneSet::Kcmy ? 4 : 3;
    next_ = 0;
    clearSeeds();
}

void RasterPlanes::clearSeeds() {
    for (RasterRows& s : seeds_) s.clearSeed();
    for (auto& r : rows_) r.clear();
    next_ = 0;
}

bool RasterPlanes::transfer(int mode, std::string_view data, std::size_t most, bool last,
                            const RasterRows::RowSink& put) {
    if (set_ == RasterPlaneSet::Single) return seeds_[0].unpack(mode, data, most, put);
    // A plane past the last one the set has is taken as the last.
    const std::size_t plane = std::min(next_, count_ - 1);
    rows_[plane].clear();
    // Adaptive blocks are of single planes only: a colour row takes the
    // first row of one.
    bool taken = false;
    const bool known = seeds_[plane].unpack(mode, data, most, [&](const std::vector<uint8_t>& row) {
        if (!taken) rows_[plane] = row;
        taken = true;
        return false;
    });
    if (!last) {
        next_ = plane + 1;
        return known;
    }
    // Planes the row did not send are white.
    for (std::size_t p = plane + 1; p < count_; ++p) rows_[p].clear();
    put(combined(most));
    for (auto& r : rows_) r.clear();
    next_ = 0;
    return known;
}

std::vector<uint8_t> RasterPlanes::combined(std::size_t most) const {
    auto at = [this](std::size_t plane, std::size_t i) -> uint8_t {
        return i < rows_[plane].size() ? rows_[plane][i] : 0;
    };
    std::size_t length = 0;
    for (std::size_t p = 0; p < count_; ++p) length = std::max(length, rows_[p].size());
    // With red, green and blue a dot none of them prints is black, to the
    // row's full width.
    if (set_ == RasterPlaneSet::Rgb) length = most;
    std::vector<uint8_t> row(length, 0);
    const std::size_t colour = set_ == RasterPlaneSet::Kcmy ? 1 : 0;
    for (std::size_t i = 0; i < length; ++i) {
        const uint8_t all = at(colour, i) & at(colour + 1, i) & at(colour + 2, i);
        if (set_ == RasterPlaneSet::Rgb)
            row[i] = static_cast<uint8_t>(~(at(0, i) | at(1, i) | at(2, i)));
        else
            row[i] = static_cast<uint8_t>(all | (colour ? at(0, i) : 0));
    }
    return row;
}

}  // namespace render
