// A dot-matrix printer's tab stops. Horizontal stops (ESC D) are set in
// columns of the pitch in use when they are set and stay where they are
// when the pitch changes; without ESC D a stop stands every eight columns
// of the pitch in use. Vertical stops (ESC B) are set in lines of the line
// spacing in use, counted from the top of form; there are none at first.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace render {

class TabStops {
public:
    // The printer's defaults: a stop every eight columns, no vertical stops.
    void reset();
    // ESC D n1 n2 ... NUL: columns of pitch units from the left margin. The
    // list ends at the first column not greater than the one before; an
    // empty list clears every stop.
    void setHorizontal(const std::vector<int>& columns, int64_t pitch);
    // ESC B n1 n2 ... NUL: lines of spacing units from the top of form.
    void setVertical(const std::vector<int>& lines, int64_t spacing);

    // The first stop right of offset (units from the left margin), the
    // pitch being the one in use; nullopt when there is none.
    std::optional<int64_t> nextHorizontal(int64_t offset, int64_t pitch) const;
    // The first vertical stop below offset (units from the top of form);
    // nullopt when there is none below.
    std::optional<int64_t> nextVertical(int64_t offset) const;
    bool anyVertical() const { return !vertical_.empty(); }

private:
    bool everyEight_ = true;
    std::vector<int64_t> horizontal_, vertical_;
};

}  // namespace render
