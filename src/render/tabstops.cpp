/*
 * Turns tab columns and lines into fixed distances when they are set, then finds the next one by a
 * forward scan. The scans rely on the ascending order that Stops keeps for positive unit sizes.
 * While everyEight_ holds, horizontal stops are computed from the caller's pitch instead.
 */
#include "render/tabstops.h"

namespace render {

namespace {

constexpr int kEveryColumns = 8;

std::vector<int64_t> Stops(const std::vector<int>& steps, int64_t size, std::size_t most) {
    std::vector<int64_t> stops;
    int last = 0;
    for (int n : steps) {
        // Columns 5, 10, 10, 20 keep only 5 and 10; a leading 0 gives an empty list.
        if (n <= last || stops.size() == most) break;
        stops.push_back(n * size);
        last = n;
    }
    return stops;
}

}  // namespace

void TabStops::reset() {
    everyEight_ = true;
    horizontal_.clear();
    vertical_.clear();
}

void TabStops::setHorizontal(const std::vector<int>& columns, int64_t pitch) {
    everyEight_ = false;
    horizontal_ = Stops(columns, pitch, 32);
}

void TabStops::setVertical(const std::vector<int>& lines, int64_t spacing) { vertical_ = Stops(lines, spacing, 16); }

std::optional<int64_t> TabStops::nextHorizontal(int64_t offset, int64_t pitch) const {
    if (everyEight_) {
        if (pitch <= 0) return std::nullopt;
        // Always moves on: at pitch 10, offset 75 gives 80 and offset 80 gives 160.
        return (offset / pitch / kEveryColumns + 1) * kEveryColumns * pitch;
    }
    for (int64_t stop : horizontal_)
        if (stop > offset) return stop;
    return std::nullopt;
}

std::optional<int64_t> TabStops::nextVertical(int64_t offset) const {
    for (int64_t stop : vertical_)
        if (stop > offset) return stop;
    return std::nullopt;
}

}  // namespace render
