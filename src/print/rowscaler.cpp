#include "print/rowscaler.h"

#include <array>
#include <map>

namespace {

constexpr uint32_t kPixelUnit = 1000;
constexpr int kWordDots = 64;

// Gathers dots into 64-bit words and stores them as bytes, first dot in
// bit 7 of the first byte.
class DotWords {
public:
    explicit DotWords(uint8_t* line) : out_(line) {}
    // Appends the n (0 to 64) dots at the top of w; the bits below them are 0.
    void put(uint64_t w, int n) {
        if (n == 0) return;
        acc_ |= w >> bits_;
        int total = bits_ + n;
        if (total < kWordDots) {
            bits_ = total;
            return;
        }
        store(acc_, 8);
        int left = total - kWordDots;
        acc_ = left == 0 ? 0 : w << (n - left);
        bits_ = left;
    }
    void putRun(bool white, uint32_t n) {
        while (n > 0) {
            int k = n < static_cast<uint32_t>(kWordDots) ? static_cast<int>(n) : kWordDots;
            put(white ? ~uint64_t{0} << (kWordDots - k) : 0, k);
            n -= static_cast<uint32_t>(k);
        }
    }
    // Stores what is left, the missing bits of a last incomplete byte white.
    void finish() {
        int have = bits_ & 7;
        if (have != 0) acc_ |= (~uint64_t{0} >> bits_) & (uint64_t{0xFF} << (kWordDots - bits_ - 8 + have));
        store(acc_, (bits_ + 7) / 8);
    }

private:
    void store(uint64_t w, int bytes) {
        for (int i = 0; i < bytes; ++i) *out_++ = static_cast<uint8_t>(w >> (56 - 8 * i));
    }
    uint8_t* out_;
    uint64_t acc_ = 0;
    int bits_ = 0;
};

}  // namespace

RowScaler::RowScaler(bool stretch, uint32_t step, uint32_t bytesPerLine, int maxDots)
    : stretch_(stretch), step_(step), bytesPerLine_(bytesPerLine) {
    // The accumulator walk of the row, pixel by pixel, as the scan line is
    // filled; only how many dots each pixel gives is kept.
    std::map<std::array<uint16_t, 8>, uint16_t> known;
    uint32_t a = 0;
    for (uint32_t i = 0; i < bytesPerLine && dots_ < maxDots; ++i) {
        std::array<uint16_t, 8> repeats{};
        for (uint16_t& r : repeats) {
            a += kPixelUnit;
            if (stretch) {
                while (a > step && dots_ < maxDots) {
                    a -= step;
                    ++dots_;
                    ++r;
                }
                if (dots_ < maxDots) {
                    ++dots_;
                    ++r;
                }
            } else if (a < step) {
                if (dots_ < maxDots) {
                    ++dots_;
                    ++r;
                }
            } else {
                a -= step;
            }
        }
        auto [it, added] = known.try_emplace(repeats, static_cast<uint16_t>(spreads_.size()));
        if (added) {
            Spread s;
            for (int k = 0; k < 8; ++k) {
                s.repeats[k] = repeats[static_cast<std::size_t>(k)];
                s.dots += s.repeats[k];
            }
            addWords(s);
            spreads_.push_back(s);
        }
        const Spread& s = spreads_[it->second];
        byteSpread_.push_back({s.words, static_cast<uint16_t>(s.dots), it->second});
    }
}

void RowScaler::addWords(Spread& s) {
    if (s.dots > kWordDots) return;  // spread pixel by pixel instead
    uint64_t pixelDots[8];
    int at = 0;
    for (int k = 0; k < 8; ++k) {
        int r = s.repeats[k];
        pixelDots[k] = r == 0 ? 0 : (~uint64_t{0} << (kWordDots - r)) >> at;
        at += r;
    }
    s.words = static_cast<uint32_t>(words_.size());
    for (int v = 0; v < 256; ++v) {
        uint64_t w = 0;
        for (int k = 0; k < 8; ++k)
            if ((v >> (7 - k)) & 1) w |= pixelDots[k];
        words_.push_back(w);
    }
}

int RowScaler::scale(const uint8_t* source, uint8_t* line) const {
    DotWords out(line);
    const uint64_t* words = words_.data();
    for (const ByteSpread& b : byteSpread_) {
        uint8_t v = *source++;
        if (b.words != kNoWords) {
            out.put(words[b.words + v], b.dots);
        } else {
            const uint16_t* repeats = spreads_[b.spread].repeats;
            for (int k = 0; k < 8; ++k) out.putRun((v >> (7 - k)) & 1, repeats[k]);
        }
    }
    out.finish();
    return dots_;
}
