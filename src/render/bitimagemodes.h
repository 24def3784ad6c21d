// The column bit image modes of Epson and IBM dot-matrix printers (ESC K,
// L, Y, Z, ESC * m, ESC ^ m): how many dots a column has, how far apart
// they stand, how many bytes carry them and how many columns make an inch;
// and a band of columns turned into rows of dots.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace render {

struct ColumnMode {
    int dpiX = 0;            // columns per inch
    int dots = 0;            // dots per column
    int dpiY = 0;            // dots per inch down a column
    int bytesPerColumn = 0;  // the top dot in bit 7 of the first byte
};

// ESC * m: the 8-dot modes 0 to 7 (7 only on 9-pin printers), on a 9-pin
// printer 1/72 inch apart and on a 24-pin one 1/60; the 24-dot modes 32,
// 33, 38, 39, 40 (1/180 inch) and the 48-dot modes 71, 72, 73 (1/360 inch)
// of 24-pin and ESC/P 2 printers. nullopt for a mode the printer lacks.
std::optional<ColumnMode> EscStarMode(int m, bool pins24);
// ESC ^ m: nine dots 1/72 inch apart in two bytes (the ninth in bit 7 of
// the second), 60 (m 0) or 120 (m 1) columns per inch; 9-pin printers only.
std::optional<ColumnMode> NineDotMode(int m);
// True for the modes only a 24-pin or ESC/P 2 printer has.
inline bool IsTwentyFourPinMode(int m) { return m >= 32; }

// Rows of dots, (width + 7) / 8 bytes each, the leftmost dot in bit 7.
struct DotRows {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bits;
};

// The whole columns of data in mode as rows rowStep units (of 1/43200 inch)
// apart; rowStep divides the mode's dot pitch, and each dot falls on every
// (pitch / rowStep)-th row from the first, the rows between staying white,
// so that bands printed between each other's dots keep apart. Leaves the
// rows empty when data holds no whole column.
DotRows ColumnsToRows(std::string_view data, const ColumnMode& mode, int64_t rowStep);

// Rows of dots drawn rowsApart rows apart (rowsApart >= 1): rowsApart - 1
// white rows follow each row.
DotRows SpreadRows(DotRows rows, int rowsApart);

}  // namespace render
