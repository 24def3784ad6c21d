#include <optional>
#include <string>
#include <utility>

#include "render/dotmatrixreader.h"
#include "render/escp2raster.h"

namespace render::dotmatrix {

// Rows of dots pitch apart at the head's position: on the page drawn a
// step of the stream's finest interleave apart; in a first reading only
// looked at for how they interleave with the bands before them.
void DotMatrixReader::putRows(int64_t x, int dpiX, int64_t pitch, DotRows rows) {
    if (rows.height == 0) return;
    if (surveying_) {
        doc_.page();
        interleave_.band(y_, y_ + rows.height * pitch, pitch);
        return;
    }
    const int64_t step = interleave_.rowStep(pitch);
    rows = SpreadRows(std::move(rows), static_cast<int>(pitch / step));
    doc_.putImageRows(x, y_, dpiX, static_cast<int32_t>(kUnitsPerInch / step), rows.width, rows.height,
                      rows.bits.data());
}

// Column graphics: n columns at the head's position; the head moves past them.
void DotMatrixReader::bitImage(const ColumnMode& mode) {
    const int columns = word();
    const std::size_t size = static_cast<std::size_t>(mode.bytesPerColumn);
    std::string_view data = in_.take(static_cast<std::size_t>(columns) * size);
    const int whole = static_cast<int>(data.size() / size);
    if (whole < columns) doc_.problem("the stream ends inside a bit image");
    if (whole == 0) return;
    const int64_t pitch = UnitsOf(mode.dpiY);
    if (surveying_) {
        DotRows band;
        band.width = whole;
        band.height = mode.dots;
        putRows(x_, mode.dpiX, pitch, std::move(band));
    } else {
        putRows(x_, mode.dpiX, pitch, ColumnsToRows(data.substr(0, whole * size), mode, pitch));
    }
    x_ += static_cast<int64_t>(whole) * UnitsOf(mode.dpiX);
}

void DotMatrixReader::starImage() {
    const int m = arg();
    if (IsTwentyFourPinMode(m) && EscStarMode(m, true)) twentyFourPins();
    if (std::optional<ColumnMode> mode = EscStarMode(m, pins24_)) bitImage(*mode);
    else doc_.unknownCommand(CommandName("ESC * ", m));
}

// ESC . c v h m nL nH: m rows of n dots, v/3600 inch from row to row and
// h/3600 from dot to dot; the head moves past them.
void DotMatrixReader::raster() {
    twentyFourPins();
    const int compression = arg(), v = arg(), h = arg(), rows = arg();
    const int columns = word();
    if (!KnownRasterCompression(compression)) {
        // Its data has no length to skip it by: the bytes after it are read
        // as whatever they look like.
        doc_.unknownCommand(CommandName("ESC . ", compression));
        return;
    }
    std::string problem;
    DotRows dots = ReadRasterRows(in_, compression, rows, columns, problem);
    if (!problem.empty()) doc_.problem(problem);
    const bool drawable = v > 0 && h > 0 && kRasterUnitsPerInch % v == 0 && kRasterUnitsPerInch % h == 0 &&
                          kRasterUnitsPerInch / v <= kFinestRaster && kRasterUnitsPerInch / h <= kFinestRaster;
    if (!drawable) {
        doc_.problem("raster graphics at a resolution no printer has are left out");
        return;
    }
    const int64_t column = static_cast<int64_t>(h) * UnitsOf(kRasterUnitsPerInch);
    rasterRow_ = static_cast<int64_t>(v) * UnitsOf(kRasterUnitsPerInch);
    if (!unitSeen_ && firstRasterRow_ == 0) firstRasterRow_ = rasterRow_;
    putRows(x_, kRasterUnitsPerInch / h, rasterRow_, std::move(dots));
    x_ += columns * column;
}

}  // namespace render::dotmatrix
