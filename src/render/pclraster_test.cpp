// PCL raster rows unpacked in each compression mode, and the seed row the
// delta modes change: kept from row to row and across modes, white again
// when cleared, never longer than a row may be.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/pclplanes.h"
#include "render/pclraster.h"

using namespace std::string_literals;

namespace {

using Row = std::vector<uint8_t>;

// One call of unpack. The data is a std::string because the bytes may include zeros: the s suffix
// keeps them, while a plain literal would end at the first one.
struct Transfer {
    int mode;
    std::string data;
};

// The rows the transfers give, one after the other, at most `most` bytes
// a row.
std::vector<Row> Unpack(const std::vector<Transfer>& transfers, std::size_t most = 64) {
    // One object takes the whole list, so a delta transfer changes the row that the transfer
    // before it left. A new object per call keeps the cases apart.
    render::RasterRows rows;
    std::vector<Row> out;
    for (const Transfer& t : transfers)
        EXPECT_TRUE(rows.unpack(t.mode, t.data, most, [&](const Row& r) {
            out.push_back(r);
            // True asks for more rows; the sink in ABlockStopsWhenNoRowHasRoom shows what false
            // does.
            return true;
        })) << t.mode;
    return out;
}

// Rows are compared with their length, so an empty row is not the same as a row of zeros. In the
// tables {{}} expects one empty row and {} expects no row at all.
struct Case {
    const char* name;
    std::vector<Transfer> transfers;
    std::vector<Row> rows;
    std::size_t most = 64;
};

// The trace puts the case's name on a failure, and as the checks are EXPECT ones the cases after
// it still run.
void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Unpack(c.transfers, c.most), c.rows);
}

// Mode 1 repeats a byte count + 1 times, so 02 AA gives three bytes. Mode 2 reads its header as a
// signed byte: 01 takes the next 2 bytes as they stand, FE is -2 and repeats the next byte 3
// times, and 81 is -127, a run of 128 that a limit of 3 cuts to three bytes.
TEST(PclRaster, RowsOfTheWholeRowModes) {
    const Case cases[] = {
        {"mode 0 as it stands", {{0, "\x81\x00\xFF"s}}, {{0x81, 0x00, 0xFF}}},
        {"mode 1 count and byte", {{1, "\x02\xAA\x00\x0F"s}}, {{0xAA, 0xAA, 0xAA, 0x0F}}},
        {"mode 1 count without its byte", {{1, "\x00\x11\x05"s}}, {{0x11}}},
        {"mode 2 literal and run", {{2, "\x01\x12\x34\xFE\x00\x00\x55"s}}, {{0x12, 0x34, 0, 0, 0, 0x55}}},
        {"mode 2 header -128 is no run", {{2, "\x80\x00\x77"s}}, {{0x77}}},
        {"mode 2 literal cut short", {{2, "\x05\x01\x02"s}}, {{0x01, 0x02}}},
        {"mode 2 run cut to the row", {{2, "\x81\xFF"s}}, {{0xFF, 0xFF, 0xFF}}, 3},
        {"empty data is a white row", {{0, ""}, {2, ""}}, {{}, {}}},
    };
    for (const Case& c : cases) Check(c);
}

// The top three bits of a command byte are the count less one, the low five the offset. After 00
// 0F has replaced byte 0, 22 means 2 bytes at offset 2 from byte 1, so AA AA land in bytes 3 and
// 4.
TEST(PclRaster, DeltaRowChangesTheSeedRow) {
    const Case cases[] = {
        // Each row's offsets count from its first byte, then from the byte
        // after the last one replaced.
        {"offsets from the row's start and from the byte after the last change",
         {{3, "\x01\xFF"s}, {3, "\x02\xF0"s}, {3, "\x00\x0F\x22\xAA\xAA"s}},
         {{0x00, 0xFF}, {0x00, 0xFF, 0xF0}, {0x0F, 0xFF, 0xF0, 0xAA, 0xAA}}},
        {"two commands in a row", {{3, "\x00\x0F\x22\xAA\xBB"s}}, {{0x0F, 0x00, 0x00, 0xAA, 0xBB}}},
        {"no data repeats the seed row", {{3, "\xE0"s + std::string(8, '\x11')}, {3, ""}, {3, ""}},
         {Row(8, 0x11), Row(8, 0x11), Row(8, 0x11)}},
        // Offset 31 goes on: 31 + 255 + 2 = 288.
        {"offset in extra bytes",
         {{3, "\x1F\xFF\x02\x42"s}},
         {[] {
             // Offset 288 is the last byte of a 289 byte row. The case sets its own limit of 400,
             // since with the usual 64 the change would lie past the row's end.
             Row r(289, 0);
             r[288] = 0x42;
             return r;
         }()},
         400},
        {"a change past the row's end is dropped", {{3, "\x05\x42"s}}, {{}}, 4},
        {"replacement bytes cut short", {{3, "\xE0\x01\x02"s}}, {{0x01, 0x02}}},
        // A PackBits row is the seed the delta row changes.
        {"modes mixed", {{2, "\xFD\x33"s}, {3, "\x01\x44"s}, {0, "\x01"s}, {3, "\x00\x55"s}},
         {{0x33, 0x33, 0x33, 0x33}, {0x33, 0x44, 0x33, 0x33}, {0x01}, {0x55}}},
    };
    for (const Case& c : cases) Check(c);
}

// The top bit of a command picks the form. Clear, it is followed by four bits of offset and three
// of count less one; set, by two bits of offset and five of count less two. So A3 is offset 1 and
// count 3 + 2.
TEST(PclRaster, ReplacementDeltaRow) {
    const Case cases[] = {
        // Literal: offset 2, count 1 + 1.
        {"literal bytes", {{0, "\x11\x11\x11\x11\x11"s}, {9, "\x11\xAA\xBB"s}}, {Row(5, 0x11), {0x11, 0x11, 0xAA, 0xBB, 0x11}}},
        // Repeated: offset 1, count 3 + 2 of 0x5A.
        {"repeated byte", {{9, "\xA3\x5A"s}}, {{0x00, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}}},
        // Literal with offset 15 + 3 and count 7 + 1 + 1 = 9.
        {"offset and count in extra bytes", {{9, "\x7F\x03\x01"s + std::string(9, '\x77')}},
         {[] {
             Row r(27, 0x77);
             // The offset's extra byte comes before the count's: 15 + 3 = 18 bytes untouched, then
             // 9 replaced. Swapped, they would give 16 and 11, which also make 27, so only the
             // number of zeros tells the two orders apart.
             std::fill(r.begin(), r.begin() + 18, 0);
             return r;
         }()}},
        // Repeated with count 31 + 2 + 2 = 35, then offset 3 + 0.
        {"repeated count in extra bytes, then offset in extra bytes", {{9, "\x9F\x02\xCC\xE0\x00\x0E"s}},
         {[] {
             Row r(40, 0xCC);
             // The second offset counts from the end of the run, byte 35, so bytes 35 to 37 keep
             // the white of the seed row.
             r[35] = r[36] = r[37] = 0;
             r[38] = r[39] = 0x0E;
             return r;
         }()}},
        {"no data repeats the seed row", {{0, "\x42"s}, {9, ""}}, {{0x42}, {0x42}}},
        {"a run cut to the row", {{9, "\x9F\xFF\x00\x01"s}}, {Row(6, 0x01)}, 6},
        {"a count that runs to the end of the data", {{9, "\x9F\xFF\xFF"s}}, {Row(6, 0x00)}, 6},
    };
    for (const Case& c : cases) Check(c);
}

// An entry is a kind byte and a two byte count, high byte first. The count is in bytes of data for
// kinds 0 to 3, but in rows for 4 (white) and 5 (repeat), which have no data.
TEST(PclRaster, AdaptiveBlocksHoldRowsOfEachMode) {
    const Case cases[] = {
        {"a row of each kind",
         {{5, "\x00\x00\x02\xAB\xCD"  // mode 0, 2 bytes
              "\x05\x00\x02"          // the seed row twice more
              "\x03\x00\x02\x00\xEE"  // delta row
              "\x04\x00\x01"          // one white row
              "\x01\x00\x02\x01\x99"  // run-length
              "\x02\x00\x02\xFF\x10"s}},  // PackBits
         {{0xAB, 0xCD}, {0xAB, 0xCD}, {0xAB, 0xCD}, {0xEE, 0xCD}, {}, {0x99, 0x99}, {0x10, 0x10}}},
        {"an entry cut short gives what it holds", {{5, "\x00\x00\x09\x01\x02"s}}, {{0x01, 0x02}}},
        {"an entry of no known kind ends the block", {{5, "\x07\x00\x01\x00\x00\x01\x05"s}}, {}},
    };
    for (const Case& c : cases) Check(c);
}

TEST(PclRaster, ClearedSeedRowIsWhiteAndUnknownModesGiveNoRow) {
    render::RasterRows rows;
    std::vector<Row> out;
    auto put = [&](const Row& r) {
        out.push_back(r);
        return true;
    };
    ASSERT_TRUE(rows.unpack(0, "\xFF\xFF", 64, put));
    // Without this the delta row below would keep FF in byte 0 and give FF 0F.
    rows.clearSeed();
    ASSERT_TRUE(rows.unpack(3, "\x01\x0F"s, 64, put));
    EXPECT_EQ(out.back(), (Row{0x00, 0x0F}));
    for (int mode : {4, 6, 7, 8, 10, -1}) {
        EXPECT_FALSE(render::RasterRows::Knows(mode));
        EXPECT_FALSE(rows.unpack(mode, "\x01\x02", 64, put));
    }
    // The two rows are those from before the loop: a refused mode never calls the sink.
    EXPECT_EQ(out.size(), 2u);
}

TEST(PclRaster, ABlockStopsWhenNoRowHasRoom) {
    render::RasterRows rows;
    int taken = 0;
    // 65535 white rows, then 65535 repeats, many times over: the sink takes
    // three and the rest is never unpacked.
    std::string block;
    for (int i = 0; i < 1000; ++i) block += "\x04\xFF\xFF\x05\xFF\xFF"s;
    // The sink refuses more at its third row, yet unpack returns true: a full page is no failure.
    // The 6000 bytes stand for over 131 million rows.
    ASSERT_TRUE(rows.unpack(5, block, 300, [&](const Row&) { return ++taken < 3; }));
    EXPECT_EQ(taken, 3);
}

}  // namespace

namespace {

struct PlaneCase {
    const char* name;
    render::RasterPlaneSet set;
    std::vector<std::pair<int, std::string>> planes;  // mode and data of each plane, the last sent with W
    Row row;
};

// A dot is black where the black plane has it or where cyan, magenta and yellow all do: FF, 3C and
// 18 share 18. For red, green and blue it is black where no plane has it, so the second byte,
// which no plane sends, comes out FF.
TEST(PclRasterPlanes, PlanesOfARowMakeItsBlackDots) {
    using render::RasterPlaneSet;
    const PlaneCase cases[] = {
        {"black plane", RasterPlaneSet::Kcmy, {{0, "\xF0"}, {0, ""}, {0, ""}, {0, ""}}, {0xF0}},
        {"three colours together are black", RasterPlaneSet::Kcmy,
         {{0, ""}, {0, "\xFF"}, {0, "\x3C"}, {0, "\x18\x01"}}, {0x18, 0x00}},
        {"cyan and magenta are no black", RasterPlaneSet::Cmy, {{0, "\xFF"}, {0, "\xFF"}, {0, ""}}, {0x00}},
        {"cyan, magenta and yellow", RasterPlaneSet::Cmy, {{0, "\x0F"}, {0, "\xFF"}, {0, "\x3F"}}, {0x0F}},
        {"red, green and blue: black where none is", RasterPlaneSet::Rgb, {{0, "\x0F"}, {0, "\x03"}, {0, "\x01"}},
         {0xF0, 0xFF}},
        {"planes not sent are white", RasterPlaneSet::Cmy, {{0, "\xFF"}}, {0x00}},
        {"more planes than the set has go on the last", RasterPlaneSet::Cmy,
         {{0, "\xFF"}, {0, "\xFF"}, {0, "\x00"}, {0, "\xFF"}}, {0xFF}},
    };
    for (const PlaneCase& c : cases) {
        render::RasterPlanes planes;
        planes.setPlanes(c.set);
        std::vector<Row> out;
        for (std::size_t i = 0; i < c.planes.size(); ++i)
            EXPECT_TRUE(planes.transfer(c.planes[i].first, c.planes[i].second, 2, i + 1 == c.planes.size(),
                                        [&](const Row& r) {
                                            out.push_back(r);
                                            return true;
                                        }));
        // One row for the whole set: only the transfer marked as last gives a row.
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0], c.row) << c.name;
    }
}

TEST(PclRasterPlanes, EachPlaneKeepsItsOwnSeedRow) {
    render::RasterPlanes planes;
    planes.setPlanes(render::RasterPlaneSet::Kcmy);
    std::vector<Row> out;
    auto put = [&](const Row& r) {
        out.push_back(r);
        return true;
    };
    // Row 1: cyan, magenta and yellow all set in byte 1; row 2 repeats
    // every plane's seed and adds black in byte 0.
    const std::string rowOne[] = {"", "\x01\xFF"s, "\x01\xFF"s, "\x01\xFF"s};
    const std::string rowTwo[] = {"\x00\x80"s, "", "", ""};
    // The arrays become pointers here and lose their length, so the inner loop names the four
    // planes itself.
    for (const auto* row : {rowOne, rowTwo})
        for (int p = 0; p < 4; ++p) ASSERT_TRUE(planes.transfer(3, row[p], 8, p == 3, put));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (Row{0x00, 0xFF}));
    EXPECT_EQ(out[1], (Row{0x80, 0xFF}));
    planes.clearSeeds();
    // With the seeds cleared, empty delta data repeats a white row in the four planes, and the
    // joined row is empty too.
    for (int p = 0; p < 4; ++p) ASSERT_TRUE(planes.transfer(3, "", 8, p == 3, put));
    EXPECT_EQ(out[2], Row{});
}

}  // namespace
