#include "print/pcxreader.h"

#include <gtest/gtest.h>

#include <vector>

#include "pcxtest.h"
#include "testenv.h"

namespace {

std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s += static_cast<char>(b);
    return s;
}

std::string Header(uint16_t bytesPerLine, uint16_t width = 8, uint16_t height = 1) {
    PcxShape s;
    s.xMax = static_cast<uint16_t>(width - 1);
    s.yMax = static_cast<uint16_t>(height - 1);
    s.bytesPerLine = bytesPerLine;
    return PcxHeaderBytes(s);
}

// The first bytes of the reader's scan line.
std::vector<uint8_t> ScanOf(LogoReader& reader, int bytes) {
    return std::vector<uint8_t>(reader.scanLine(), reader.scanLine() + bytes);
}

}  // namespace

class PcxReaderTest : public HeadlessTest {
protected:
    // Opens a picture file of the given bytes.
    void Open(const std::string& bytes) {
        dir->write("logo.pcx", bytes);
        ASSERT_EQ(ReadPcxHeader(dir->file("logo.pcx"), header), 0);
        ASSERT_TRUE(reader.openBody(dir->file("logo.pcx"), header));
    }
    // The next row as decoded bytes.
    std::vector<uint8_t> Row(int bytes) {
        EXPECT_EQ(reader.shrinkRow(kOneToOne), bytes * 8);
        return Scan(bytes);
    }
    std::vector<uint8_t> Scan(int bytes) { return ScanOf(reader, bytes); }
    void TearDown() override {
        reader.close();
        HeadlessTest::TearDown();
    }
    PcxHeader header;
    LogoReader reader;
};

TEST_F(PcxReaderTest, HeaderIsCheckedAndTheFileClosedInEveryCase) {
    PcxShape ok;
    ok.xMax = 7;
    ok.bytesPerLine = 2;
    PcxShape v6 = ok, e2 = ok, v0e0 = ok;
    v6.version = 6;
    e2.encoding = 2;
    v0e0.version = 0;
    v0e0.encoding = 0;
    struct Case {
        const char* what;
        std::string bytes;
        int16_t result;
    } cases[] = {
        {"version 5, encoding 1", PcxHeaderBytes(ok) + "\x01", 0},
        {"version 0, encoding 0", PcxHeaderBytes(v0e0), 0},
        {"exactly 128 bytes", PcxHeaderBytes(ok), 0},
        {"version 6", PcxHeaderBytes(v6), -1},
        {"encoding 2", PcxHeaderBytes(e2), -1},
        {"short header", PcxHeaderBytes(ok).substr(0, 127), 100},
        {"empty file", "", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir->write("pic.pcx", c.bytes);
        PcxHeader h;
        EXPECT_EQ(ReadPcxHeader(dir->file("pic.pcx"), h), c.result);
        // Closed: the file can be removed.
        EXPECT_EQ(platform::eraseFile(dir->file("pic.pcx")).code(), 0);
    }
    PcxHeader h;
    EXPECT_EQ(ReadPcxHeader(dir->file("missing.pcx"), h), 2);
    EXPECT_EQ(ReadPcxHeader(dir->file("nodir/missing.pcx"), h), 3);
    dir->write("pic.pcx", PcxHeaderBytes(ok));
    ReadPcxHeader(dir->file("pic.pcx"), h);
    EXPECT_EQ(h.xMax.get(), 7);
    EXPECT_EQ(h.bytesPerLine.get(), 2);
}

TEST_F(PcxReaderTest, RunsContinueIntoTheNextRow) {
    // D0h 55h: sixteen bytes 55h, over rows of five bytes.
    Open(Header(5, 40, 5) + Bytes({0xD0, 0x55, 0x0F, 0xC3, 0x33, 0xC1, 0xC7, 0x01, 0x02, 0x03, 0x04}));
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Row(5), std::vector<uint8_t>(5, 0x55));
    EXPECT_EQ(Row(5), (std::vector<uint8_t>{0x55, 0x0F, 0x33, 0x33, 0x33}));
    // C1h C7h is a single byte C7h; then plain bytes.
    EXPECT_EQ(Row(5), (std::vector<uint8_t>{0xC7, 0x01, 0x02, 0x03, 0x04}));
}

TEST_F(PcxReaderTest, BodyThatEndsEarlyRepeatsItsLastByte) {
    Open(Header(3, 24, 3) + Bytes({0x81, 0x42}));
    EXPECT_EQ(Row(3), (std::vector<uint8_t>{0x81, 0x42, 0x42}));
    reader.skipRow();
    EXPECT_EQ(Row(3), (std::vector<uint8_t>{0x42, 0x42, 0x42}));
}

TEST_F(PcxReaderTest, EmptyBodyIsRefusedInsteadOfRepeatingAnOldBuffer) {
    dir->write("logo.pcx", Header(2));
    ASSERT_EQ(ReadPcxHeader(dir->file("logo.pcx"), header), 0);
    EXPECT_FALSE(reader.openBody(dir->file("logo.pcx"), header));
    EXPECT_FALSE(reader.openBody(dir->file("gone.pcx"), header));
}

TEST_F(PcxReaderTest, BodiesLongerThanTheWorkBufferAreReadInBlocks) {
    // 40,000 plain bytes counting up (no run bytes): rows of 100 bytes.
    std::string body;
    for (int i = 0; i < 40000; ++i) body += static_cast<char>(i % 0xC0);
    Open(Header(100, 800, 400) + body);
    for (int r = 0; r < 400; ++r) {
        std::vector<uint8_t> row = Row(100);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(row[i], (r * 100 + i) % 0xC0) << r << " " << i;
    }
}

TEST_F(PcxReaderTest, ShrinkAndStretchKeepAndRepeatThePixelsTheStepSays) {
    // Pixels 1 to 8 of B2h: 1 0 1 1 0 0 1 0.
    Open(Header(1, 8, 4) + Bytes({0xB2, 0xB2, 0xC1, 0xFF, 0xB2}));
    // Step 3000 keeps pixels 1, 2, 4, 5, 7, 8: 1 0 1 0 1 0, the rest white.
    EXPECT_EQ(reader.shrinkRow(3000), 6);
    EXPECT_EQ(Scan(2), (std::vector<uint8_t>{0xAB, 0x00}));
    // Step 1000 puts the first pixel out once, every other twice:
    // 1 00 11 11 00 00 11 00, then a white bit.
    EXPECT_EQ(reader.stretchRow(1000), 15);
    EXPECT_EQ(Scan(2), (std::vector<uint8_t>{0x9E, 0x19}));
    EXPECT_EQ(reader.shrinkRow(3000), 6);
    EXPECT_EQ(reader.scanLine()[0], 0xFF);
    // A step of 1 repeats each pixel a thousand times.
    EXPECT_EQ(reader.stretchRow(1), kScanLineDots);
    EXPECT_EQ(Scan(125), std::vector<uint8_t>(125, 0xFF));
    EXPECT_EQ(Scan(250).back(), 0x00);
}

TEST_F(PcxReaderTest, RowsWiderThanTheScanLineStopAtItsEndAndTheNextRowStillDecodes) {
    // Rows of 600 bytes (4800 pixels); each row is its number, then 0Fh.
    std::string body;
    for (int r = 0; r < 3; ++r)
        body += Bytes({0xC1, 0xC0 + r, 0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0xE2, 0x0F}) +
                std::string(600 - 1 - 63 * 3 - 34, '\x0F');
    Open(Header(600, 4800, 3) + body);
    EXPECT_EQ(reader.shrinkRow(kOneToOne), kScanLineDots);
    EXPECT_EQ(reader.scanLine()[0], 0xC0);
    EXPECT_EQ(reader.stretchRow(2000), kScanLineDots);
    // C1h, each pixel about one and a half times: 1 1 00 0 00 0 ...
    EXPECT_EQ(reader.scanLine()[0], 0xC0);
    EXPECT_EQ(reader.shrinkRow(kOneToOne), kScanLineDots);
    EXPECT_EQ(reader.scanLine()[0], 0xC2);
    EXPECT_EQ(reader.scanLine()[449], 0x0F);
}

TEST_F(PcxReaderTest, SkippingPastTheEndLeavesTheSameRunStateAsDecoding) {
    // A body that ends in a run byte repeats it as count and value alike;
    // whole rows skipped at once must leave the run where decoding would.
    for (int last : {0xC5, 0xC0, 0xFF, 0x3C}) {
        for (uint16_t bpl : {1, 2, 3, 7, 64, 300}) {
            SCOPED_TRACE(std::to_string(last) + " " + std::to_string(bpl));
            std::string file = Header(bpl, static_cast<uint16_t>(bpl * 8), 8) + Bytes({0x11, last});
            dir->write("a.pcx", file);
            ReadPcxHeader(dir->file("a.pcx"), header);
            LogoReader decoded, skipped;
            ASSERT_TRUE(decoded.openBody(dir->file("a.pcx"), header));
            ASSERT_TRUE(skipped.openBody(dir->file("a.pcx"), header));
            for (int r = 0; r < 5; ++r) {
                decoded.shrinkRow(kOneToOne);
                skipped.skipRow();
            }
            decoded.shrinkRow(kOneToOne);
            std::vector<uint8_t> want = ScanOf(decoded, bpl < 450 ? bpl : 450);
            skipped.shrinkRow(kOneToOne);
            EXPECT_EQ(ScanOf(skipped, bpl < 450 ? bpl : 450), want);
            decoded.close();
            skipped.close();
        }
    }
}
