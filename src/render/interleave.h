// Bands of dots that a printer prints between each other's dot rows: a
// driver that wants a finer vertical resolution than its pins print one
// pass, feeds the paper by less than a dot's pitch and prints the next
// pass into the gaps (three passes 1/216 inch apart for 1/72-inch pins,
// two 1/360 apart for 1/180-inch ones). The survey finds the finest such
// step of a stream, so that every dot can be drawn one step tall.
#pragma once
#include <array>
#include <cstdint>

namespace render {

class InterleaveSurvey {
public:
    // A band of dots from y to bottom (units of 1/43200 inch) whose dots
    // stand pitch apart. It is compared with the last few bands of the
    // same page that it overlaps.
    void band(int64_t y, int64_t bottom, int64_t pitch);
    // The next bands are on a new sheet.
    void pageEnded() { count_ = 0; }
    // The distance of rows in which dots pitch apart are drawn: the finest
    // step between interleaved bands when it divides pitch (no finer than
    // 1/720 inch, no more than 16 rows to a dot), else pitch.
    int64_t rowStep(int64_t pitch) const;
    // The finest step found between interleaved bands; 0 when none is.
    int64_t step() const { return step_; }

private:
    struct Band {
        int64_t y, bottom, pitch;
    };
    static constexpr int kRemembered = 8;
    std::array<Band, kRemembered> recent_{};
    int count_ = 0, next_ = 0;
    int64_t step_ = 0;
};

}  // namespace render
