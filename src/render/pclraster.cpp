#include "render/pclraster.h"

#include <algorithm>

namespace render {

namespace {

// Reads bytes of a transfer one at a time; 0 past its end.
class Data {
public:
    explicit Data(std::string_view d) : d_(d) {}
    bool atEnd() const { return i_ >= d_.size(); }
    uint8_t next() { return atEnd() ? 0 : static_cast<uint8_t>(d_[i_++]); }
    std::string_view take(std::size_t n) {
        std::string_view s = d_.substr(i_, n);
        i_ += s.size();
        return s;
    }

private:
    std::string_view d_;
    std::size_t i_ = 0;
};

// A count that goes on in extra bytes while the field holds its largest
// value and each extra byte is 255.
std::size_t Extended(std::size_t field, std::size_t largest, Data& in) {
    std::size_t n = field;
    if (field != largest) return n;
    for (uint8_t b = 255; b == 255 && !in.atEnd();) {
        b = in.next();
        n += b;
    }
    return n;
}

// Writes count bytes into row from at, as far as most allows, widening
// the row with white bytes up to them.
template <typename Byte>
void Replace(std::vector<uint8_t>& row, std::size_t at, std::size_t count, std::size_t most, Byte byte) {
    for (std::size_t k = 0; k < count && at + k < most; ++k) {
        if (row.size() <= at + k) row.resize(at + k + 1, 0);
        row[at + k] = byte(k);
    }
}

}  // namespace

bool RasterRows::Knows(int mode) { return (mode >= 0 && mode <= 3) || mode == 5 || mode == 9; }

bool RasterRows::unpack(int mode, std::string_view data, std::size_t most, const RowSink& put) {
    if (!Knows(mode)) return false;
    if (mode == 5) {
        adaptive(data, most, put);
        return true;
    }
    unpackRow(mode, data, most);
    put(seed_);
    return true;
}

void RasterRows::unpackRow(int mode, std::string_view data, std::size_t most) {
    if (mode == 3) return deltaRow(data, most);
    if (mode == 9) return replacementDeltaRow(data, most);
    // Modes 0 to 2 give the whole row.
    seed_.clear();
    auto put = [&](uint8_t b, std::size_t n) {
        for (std::size_t k = 0; k < n && seed_.size() < most; ++k) seed_.push_back(b);
    };
    Data in(data);
    switch (mode) {
    case 0:
        for (char c : data) put(static_cast<uint8_t>(c), 1);
        break;
    case 1:
        while (!in.atEnd()) {
            const std::size_t n = in.next() + 1u;
            if (in.atEnd()) break;  // a count without its byte
            put(in.next(), n);
        }
        break;
    default:  // 2: PackBits
        while (!in.atEnd()) {
            const int8_t header = static_cast<int8_t>(in.next());
            if (header >= 0) {
                for (std::size_t k = 0; k <= static_cast<std::size_t>(header) && !in.atEnd(); ++k) put(in.next(), 1);
            } else if (header != -128 && !in.atEnd()) {
                put(in.next(), static_cast<std::size_t>(1 - header));
            }
        }
        break;
    }
}

// Commands of a count (1 to 8, top three bits) and an offset from the
// byte after the last one replaced (low five bits, 31 goes on in extra
// bytes), each followed by its bytes. No data repeats the seed row.
void RasterRows::deltaRow(std::string_view data, std::size_t most) {
    Data in(data);
    std::size_t at = 0;
    while (!in.atEnd()) {
        const uint8_t command = in.next();
        const std::size_t count = (command >> 5) + 1u;
        at += Extended(command & 31u, 31, in);
        std::string_view bytes = in.take(count);
        Replace(seed_, at, bytes.size(), most, [&](std::size_t k) { return static_cast<uint8_t>(bytes[k]); });
        at += count;
        if (at >= most) break;
    }
}

// Like the delta row, but a command either replaces bytes with those that
// follow it (bit 7 clear: offset in bits 6 to 3, count less one in bits
// 2 to 0) or with one byte repeated (bit 7 set: offset in bits 6 and 5,
// count less two in bits 4 to 0); fields at their largest go on in extra
// bytes, the offset's first.
void RasterRows::replacementDeltaRow(std::string_view data, std::size_t most) {
    Data in(data);
    std::size_t at = 0;
    while (!in.atEnd()) {
        const uint8_t command = in.next();
        const bool repeated = command & 0x80;
        std::size_t count = 0;
        if (repeated) {
            at += Extended((command >> 5) & 3u, 3, in);
            count = Extended(command & 31u, 31, in) + 2;
            const uint8_t byte = in.next();
            if (count > most) count = most;
            Replace(seed_, at, count, most, [byte](std::size_t) { return byte; });
        } else {
            at += Extended((command >> 3) & 15u, 15, in);
            count = Extended(command & 7u, 7, in) + 1;
            std::string_view bytes = in.take(count);
            Replace(seed_, at, bytes.size(), most, [&](std::size_t k) { return static_cast<uint8_t>(bytes[k]); });
        }
        at += count;
        if (at >= most) break;
    }
}

// Entries of a mode byte and a two-byte count (high byte first): modes 0
// to 3 give one row of count bytes, 4 gives count white rows, 5 repeats
// the seed row count times.
void RasterRows::adaptive(std::string_view data, std::size_t most, const RowSink& put) {
    Data in(data);
    while (!in.atEnd()) {
        const uint8_t mode = in.next();
        const std::size_t high = in.next();
        const std::size_t count = high << 8 | in.next();
        if (mode <= 3) {
            unpackRow(mode, in.take(count), most);
            if (!put(seed_)) return;
        } else if (mode == 4 || mode == 5) {
            if (mode == 4) seed_.clear();
            for (std::size_t k = 0; k < count; ++k)
                if (!put(seed_)) return;
        } else {
            break;  // not an entry: the rest of the block cannot be read
        }
    }
}

}  // namespace render
