#include "render/interleave.h"

#include <algorithm>
#include <numeric>

#include "render/pagemodel.h"

namespace render {

namespace {

// Finer than this no dot-matrix printer interleaves, nor by more passes
// than kMostPasses; a step that does not make a whole number of rows per
// inch comes from bands that only happen to overlap.
constexpr int64_t kFinestStep = UnitsOf(720);
constexpr int64_t kMostPasses = 16;

}  // namespace

void InterleaveSurvey::band(int64_t y, int64_t bottom, int64_t pitch) {
    if (pitch <= 0 || bottom <= y) return;
    for (int i = 0; i < count_; ++i) {
        const Band& b = recent_[static_cast<std::size_t>(i)];
        if (y >= b.bottom || b.y >= bottom) continue;
        const int64_t offset = (y > b.y ? y - b.y : b.y - y) % std::gcd(pitch, b.pitch);
        if (offset != 0) step_ = std::gcd(step_, offset);
    }
    recent_[static_cast<std::size_t>(next_)] = Band{y, bottom, pitch};
    next_ = (next_ + 1) % kRemembered;
    count_ = std::min(count_ + 1, kRemembered);
}

int64_t InterleaveSurvey::rowStep(int64_t pitch) const {
    if (step_ <= 0) return pitch;
    const int64_t g = std::gcd(pitch, step_);
    if (g < kFinestStep || kUnitsPerInch % g != 0 || pitch / g > kMostPasses) return pitch;
    return g;
}

}  // namespace render
