// Squeezing or stretching one decoded picture row into a scan line, a byte
// of the source at a time.
//
// The accumulator that decides which pixels are dropped or repeated starts
// at 0 on every row, so how often each source pixel appears in the scan
// line is the same for all rows of a picture. A RowScaler works that out
// once, from the step and the row length, and keeps one table per distinct
// way a source byte is spread (which of its 8 pixels appear and how often):
// scaling a row is then one table look-up per source byte.
#pragma once
#include <cstdint>
#include <vector>

class RowScaler {
public:
    // For rows of bytesPerLine source bytes scaled with step (see
    // LogoReader::shrinkRow and stretchRow) into at most maxDots dots.
    RowScaler(bool stretch, uint32_t step, uint32_t bytesPerLine, int maxDots);

    bool fits(bool stretch, uint32_t step, uint32_t bytesPerLine) const {
        return stretch == stretch_ && step == step_ && bytesPerLine == bytesPerLine_;
    }
    // The source bytes that reach the scan line: the scan line is full
    // after them, or they are the whole row.
    uint32_t sourceBytes() const { return static_cast<uint32_t>(byteSpread_.size()); }
    int dots() const { return dots_; }

    // Scales the first sourceBytes() bytes of source into line, leftmost dot
    // in bit 7 of line[0]; the bits of a last incomplete byte that received
    // no dot are white (1). Writes exactly (dots() + 7) / 8 bytes and returns
    // dots().
    int scale(const uint8_t* source, uint8_t* line) const;

private:
    // How one source byte is spread: its pixels' repeat counts, leftmost
    // first, and, when the dots fit one 64-bit word, where in words_ the
    // word of every byte value starts (first dot in bit 63).
    struct Spread {
        uint16_t repeats[8];
        int dots = 0;
        uint32_t words = kNoWords;
    };
    // What scaling needs of each source byte, side by side.
    struct ByteSpread {
        uint32_t words;  // kNoWords: spread pixel by pixel
        uint16_t dots;
        uint16_t spread;
    };
    static constexpr uint32_t kNoWords = UINT32_MAX;
    void addWords(Spread& s);

    bool stretch_;
    uint32_t step_;
    uint32_t bytesPerLine_;
    int dots_ = 0;
    std::vector<Spread> spreads_;
    std::vector<uint64_t> words_;
    std::vector<ByteSpread> byteSpread_;  // for each source byte used
};
