// Rows of PCL raster graphics unpacked from the compression modes drivers
// write: 0 (as they stand), 1 (run-length pairs), 2 (PackBits), 3 (delta
// row), 9 (replacement delta row) and 5 (adaptive: a block of rows, each in
// its own mode, blank or repeated). The seed row, the last row unpacked,
// is kept between rows for the delta modes, whatever mode made it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace render {

class RasterRows {
public:
    // Takes one unpacked row: its bytes up to the last one the stream gave
    // or changed (the rest of the row is white), leftmost dot in bit 7.
    // Returns false when no further row has room (below the page): the
    // rest of the transfer is passed over.
    using RowSink = std::function<bool(const std::vector<uint8_t>& row)>;

    // True for the modes unpack knows.
    static bool Knows(int mode);

    // The seed row becomes white (a raster start, a Y offset).
    void clearSeed() { seed_.clear(); }
    // Unpacks the data of one transfer in mode, never more than most bytes
    // a row, and hands each row to put (mode 5 can hold many rows, or
    // none); each row becomes the seed row. Data that ends inside a run or
    // a command gives what it holds. False, and no row, for a mode it does
    // not know.
    bool unpack(int mode, std::string_view data, std::size_t most, const RowSink& put);

private:
    void unpackRow(int mode, std::string_view data, std::size_t most);
    void deltaRow(std::string_view data, std::size_t most);
    void replacementDeltaRow(std::string_view data, std::size_t most);
    void adaptive(std::string_view data, std::size_t most, const RowSink& put);

    std::vector<uint8_t> seed_;
};

}  // namespace render
