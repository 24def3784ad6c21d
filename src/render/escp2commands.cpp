/*
 * Reads a length-prefixed ESC ( command whole, then applies it to the reader's units, page form or
 * print position. The units that U sets scale the distances which later C, c, V, v and $ commands
 * give. For those five, data of an unexpected length changes nothing.
 */
#include <algorithm>

#include "render/dotmatrixreader.h"

namespace render::dotmatrix {

// ESC ( c nL nH data: ESC/P 2's commands with a length; those that do not
// change what is printed are passed over.
void DotMatrixReader::parenthesis() {
    const int c = in_.next(), lo = in_.next(), hi = in_.next();
    if (hi < 0) {
        doc_.problem("the stream ends inside a command");
        return;
    }
    const int length = lo + 256 * hi;
    // The data is taken before the command is looked at, so an unknown command is passed over and
    // the next read starts behind it.
    std::string_view p = in_.take(static_cast<std::size_t>(length));
    if (static_cast<int>(p.size()) < length) {
        doc_.problem("the stream ends inside a command");
        return;
    }
    auto byte = [&](std::size_t i) { return static_cast<int64_t>(static_cast<uint8_t>(p[i])); };
    auto number = [&](std::size_t at, std::size_t bytes) {
        int64_t n = 0;
        for (std::size_t i = bytes; i-- > 0;) n = n * 256 + byte(at + i);
        return n;
    };
    auto signedNumber = [&](std::size_t at, std::size_t bytes) {
        const int64_t n = number(at, bytes);
        const int64_t half = int64_t{1} << (8 * bytes - 1);
        // Two bytes FF FF make 65535, which is not below half = 32768, and so become 65535 - 65536
        // = -1.
        return n >= half ? n - 2 * half : n;
    };
    switch (c) {
    case 'G': twentyFourPins(); return;
    case 'U':
        twentyFourPins();
        unitSeen_ = true;
        if (length == 1 && byte(0) > 0) {
            pageUnit_ = verticalUnit_ = horizontalUnit_ = byte(0) * UnitsOf(kRasterUnitsPerInch);
        } else if (length == 5) {
            // Page, vertical and horizontal units in 1/base inch.
            const int64_t base = number(3, 2);
            auto unit = [&](int64_t n) {
                // Base 1440 and n 4 give 4 * 43200 / 1440 = 120 units. A size that is not a whole
                // number of units gives 0, and then all three units keep their old values.
                return base > 0 && n > 0 && n * kUnitsPerInch % base == 0 ? n * kUnitsPerInch / base : 0;
            };
            if (unit(byte(0)) && unit(byte(1)) && unit(byte(2))) {
                pageUnit_ = unit(byte(0));
                verticalUnit_ = unit(byte(1));
                horizontalUnit_ = unit(byte(2));
            }
        }
        return;
    case 'C':
        if (length == 2 || length == 4) form_.setLength(number(0, length) * pageUnit_, y_);
        return;
    case 'c':
        if (length == 4 || length == 8) {
            form_.setMargins(number(0, length / 2) * pageUnit_, number(length / 2, length / 2) * pageUnit_);
            if (!doc_.pageBegun()) y_ = std::max(y_, form_.topMargin());
        }
        return;
    case 'V':
        if (length == 2 || length == 4) {
            const int64_t y = form_.topMargin() + number(0, length) * verticalMoveUnit();
            // A target at or past the page's end is ignored rather than starting a new page.
            if (y < form_.pageEnd()) y_ = y;
        }
        return;
    case 'v':
        if (length == 2 || length == 4) {
            const int64_t y = y_ + signedNumber(0, length) * verticalMoveUnit();
            // A negative distance moves back up, but a target above the top margin is ignored.
            if (y >= form_.topMargin()) feedTo(y);
        }
        return;
    case '$':
        if (length == 4 && horizontalUnit_ > 0) x_ = left_ + number(0, 4) * horizontalUnit_;
        return;
    default: return;
    }
}

}  // namespace render::dotmatrix
