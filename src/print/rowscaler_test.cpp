#include "print/rowscaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kMaxDots = 3600;
constexpr int kLineBytes = kMaxDots / 8;
constexpr uint8_t kUntouched = 0xA5;
constexpr uint32_t kOneToOneStep = UINT32_MAX;  // no pixel dropped or added

// The scaling done plainly, pixel by pixel, as the accumulator walk reads:
// the reference the tables must agree with.
struct PlainScan {
    std::vector<uint8_t> line = std::vector<uint8_t>(kLineBytes + 8, kUntouched);
    int dots = 0;
    uint8_t byte = 0;
    bool full() const { return dots >= kMaxDots; }
    void put(bool white) {
        if (full()) return;
        byte = static_cast<uint8_t>(byte << 1 | (white ? 1 : 0));
        if ((++dots & 7) == 0) {
            line[static_cast<std::size_t>(dots / 8 - 1)] = byte;
            byte = 0;
        }
    }
    void finish() {
        int have = dots & 7;
        if (have != 0)
            line[static_cast<std::size_t>(dots / 8)] = static_cast<uint8_t>(byte << (8 - have) | (0xFF >> have));
    }
};

PlainScan PlainScale(bool stretch, uint32_t step, const std::vector<uint8_t>& row) {
    PlainScan out;
    uint32_t a = 0;
    for (std::size_t i = 0; i < row.size() && !out.full(); ++i)
        for (int bit = 7; bit >= 0; --bit) {
            bool white = (row[i] >> bit) & 1;
            a += 1000;
            if (stretch) {
                while (a > step && !out.full()) {
                    a -= step;
                    out.put(white);
                }
                out.put(white);
            } else if (a < step) {
                out.put(white);
            } else {
                a -= step;
            }
        }
    out.finish();
    return out;
}

// A row of runs of black and white with noise between, as pictures have.
std::vector<uint8_t> RandomRow(std::mt19937& rng, uint32_t bytes) {
    std::vector<uint8_t> row(bytes);
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 3);
    for (uint8_t& b : row) {
        int k = kind(rng);
        b = k == 0 ? 0x00 : k == 1 ? 0xFF : static_cast<uint8_t>(byte(rng));
    }
    return row;
}

void ExpectSameAsPlain(bool stretch, uint32_t step, const std::vector<uint8_t>& row) {
    SCOPED_TRACE(testing::Message() << (stretch ? "stretch" : "shrink") << " step " << step << ", "
                                    << row.size() << " bytes");
    PlainScan plain = PlainScale(stretch, step, row);
    RowScaler scaler(stretch, step, static_cast<uint32_t>(row.size()), kMaxDots);
    std::vector<uint8_t> line(kLineBytes + 8, kUntouched);
    ASSERT_LE(scaler.sourceBytes(), row.size());
    ASSERT_EQ(scaler.scale(row.data(), line.data()), plain.dots);
    EXPECT_EQ(scaler.dots(), plain.dots);
    EXPECT_EQ(line, plain.line) << "the same dots and nothing written past the last byte with a dot";
}

}  // namespace

TEST(RowScalerTest, AgreesWithThePlainScalingOnRandomRowsAndSteps) {
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<uint32_t> length(1, 700), anyStep(1, 40000), nearUnit(990, 1010);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int round = 0; round < 400; ++round) {
        bool stretch = round % 2 == 0;
        int p = pick(rng);
        // Steps of every size: tiny ones stretch a pixel into hundreds of
        // dots, ones near 1000 sit at the edge of dropping every pixel.
        uint32_t step = p == 0 ? kOneToOneStep : p == 1 ? nearUnit(rng) : anyStep(rng);
        if (p == 3) step = 1 + step % 20;
        ExpectSameAsPlain(stretch, step, RandomRow(rng, length(rng)));
    }
}

TEST(RowScalerTest, AgreesWithThePlainScalingAtTheEdges) {
    std::mt19937 rng(7);
    struct Case {
        bool stretch;
        uint32_t step;
        uint32_t bytes;
    };
    const Case cases[] = {
        {true, 3134, 216},           // the fax page at 300 dpi
        {false, 3134, 216},          // the same step squeezing
        {true, 1, 1},                // one byte stretched past the end of the line
        {true, 1001, 450},           // nearly twice: the line fills mid-row
        {true, kOneToOneStep, 451},  // copied, one byte more than the line holds
        {false, kOneToOneStep, 449},
        {false, 1000, 64},           // every pixel dropped: no dots at all
        {false, 1500, 60000},        // a very long row squeezed
        {true, 8000, 300},           // a ninth more
        {true, 143, 40},             // about 64 dots a byte: some in one word, some not
        {true, 140, 40},
    };
    for (const Case& c : cases) ExpectSameAsPlain(c.stretch, c.step, RandomRow(rng, c.bytes));
}
