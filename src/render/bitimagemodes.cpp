/*
 * Turns the mode number of a column graphics command into its geometry, and the bytes of such a
 * band into rows of dots packed eight to a byte. The two mode lookups hold no state and answer
 * nullopt for a number outside their tables. ColumnsToRows transposes the columns with the
 * ColumnMode it is given, then has SpreadRows put in the white rows that interleaved bands need
 * between their dots.
 */
#include "render/bitimagemodes.h"

#include <cstring>

#include "render/pagemodel.h"

namespace render {

std::optional<ColumnMode> EscStarMode(int m, bool pins24) {
    static const int kEightDot[] = {60, 120, 120, 240, 80, 72, 90, 144};
    if (m >= 0 && m <= 7) {
        if (pins24 && m == 7) return std::nullopt;
        return ColumnMode{kEightDot[m], 8, pins24 ? 60 : 72, 1};
    }
    switch (m) {
    case 32: return ColumnMode{60, 24, 180, 3};
    case 33: return ColumnMode{120, 24, 180, 3};
    case 38: return ColumnMode{90, 24, 180, 3};
    case 39: return ColumnMode{180, 24, 180, 3};
    case 40: return ColumnMode{360, 24, 180, 3};
    case 71: return ColumnMode{180, 48, 360, 6};
    case 72:
    case 73: return ColumnMode{360, 48, 360, 6};
    default: return std::nullopt;
    }
}

std::optional<ColumnMode> NineDotMode(int m) {
    if (m == 0) return ColumnMode{60, 9, 72, 2};
    if (m == 1) return ColumnMode{120, 9, 72, 2};
    return std::nullopt;
}

DotRows ColumnsToRows(std::string_view data, const ColumnMode& mode, int64_t rowStep) {
    DotRows out;
    // The integer division drops a last column that is cut short: 7 bytes in a 3-byte mode give 2
    // columns.
    const int columns = static_cast<int>(data.size()) / mode.bytesPerColumn;
    if (columns == 0) return out;
    out.width = columns;
    out.height = mode.dots;
    const int32_t stride = (columns + 7) / 8;
    out.bits.assign(static_cast<std::size_t>(stride) * mode.dots, 0);
    for (int col = 0; col < columns; ++col) {
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (col % 8));
        const char* column = data.data() + static_cast<std::size_t>(col) * mode.bytesPerColumn;
        for (int r = 0; r < mode.dots; ++r)
            if ((static_cast<uint8_t>(column[r / 8]) >> (7 - r % 8)) & 1)
                out.bits[static_cast<std::size_t>(r) * stride + col / 8] |= mask;
    }
    const int64_t pitch = UnitsOf(mode.dpiY);
    // A step that is zero, longer than the pitch or no divisor of it falls back to 1. A pitch of
    // 1/72 inch is 600 units, so a step of 200 gives 3 and one of 250 gives 1.
    const int apart = rowStep > 0 && rowStep < pitch && pitch % rowStep == 0 ? static_cast<int>(pitch / rowStep) : 1;
    return SpreadRows(std::move(out), apart);
}

DotRows SpreadRows(DotRows rows, int rowsApart) {
    if (rowsApart <= 1 || rows.height == 0) return rows;
    const std::size_t stride = static_cast<std::size_t>(rows.width + 7) / 8;
    DotRows out;
    out.width = rows.width;
    out.height = rows.height * rowsApart;
    out.bits.assign(stride * static_cast<std::size_t>(out.height), 0);
    // The bits start out zero, so copying the source rows is enough: the rows between stay white.
    for (int32_t r = 0; r < rows.height; ++r)
        std::memcpy(&out.bits[static_cast<std::size_t>(r) * rowsApart * stride], &rows.bits[r * stride], stride);
    return out;
}

}  // namespace render
