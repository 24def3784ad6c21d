/*
 * Prints PCX pictures into memory, decodes the printer bytes back into rows of dots and compares
 * them with a second, simpler computation of the same scaling. That reference works on vectors of
 * bits and takes its sizes from a table of its own, so a slip in the print code's layout or raster
 * steps does not repeat itself in the expected rows. The row compressor is checked the same way
 * against a byte-at-a-time version. Other tests pin exact control bytes, and the ways a logo can
 * end: unreadable pictures, a full sink and a stop in the middle. In all rows of dots, true is
 * white.
 */
#include "print/logoprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <random>

#include "pcxtest.h"
#include "platform/bytesink.h"
#include "print/logolayout.h"
#include "print/logoraster.h"
#include "testenv.h"

namespace {

// The step of a one to one copy. It is so large that the accumulators below, which grow by 1000
// for each pixel or row, do not reach it with the pictures used here.
constexpr uint32_t kNone = UINT32_MAX;

// The step rule on its own: round(1000 x source / |target - source|).
uint32_t Step(int source, int target) {
    // A source of 0 is one pixel or row, since sizes are Xmax - Xmin. It has no ratio to scale by,
    // and equal sizes would divide by zero.
    if (source == 0 || source == target) return kNone;
    // For example 1727 to 1176 dots: 1727000 / 551 = 3134.3, so the step is 3134.
    double s = std::round(1000.0 * source / std::abs(target - source));
    return s < 1 ? 1 : static_cast<uint32_t>(s);
}

// One row scaled to dots: padding (black) included, cut or filled white to n dots.
std::vector<bool> ScaleRow(const std::vector<bool>& pixels, int bytesPerLine, bool stretch, uint32_t step, int n) {
    // The padding bits at the end of a line are scaled along with the pixels, so the input is
    // widened to whole bytes first; false makes them black.
    std::vector<bool> in(pixels);
    in.resize(bytesPerLine * 8, false);
    std::vector<bool> out;
    uint64_t a = 0;
    for (bool p : in) {
        // Shrinking with step 3134: the sum reaches 1000, 2000 and 3000 for three kept pixels; the
        // fourth makes it 4000, is dropped and leaves 866. Stretching takes the step off once for
        // each extra copy and then adds the pixel itself. A sum equal to the step drops a pixel
        // here but does not drop a row in Expected.
        a += 1000;
        if (stretch) {
            while (a > step) a -= step, out.push_back(p);
            out.push_back(p);
        } else if (a < step) {
            out.push_back(p);
        } else {
            a -= step;
        }
    }
    // White fill matters for rows that hold fewer dots than are printed; the cut removes dots
    // beyond the last whole byte.
    out.resize(n, true);
    return out;
}

struct ModeSize {
    int fullWidth, fullHeight;
};
// Indexed by the graphics mode, 0 to 4. The numbers repeat those of GraphicsModeOf on purpose:
// taking them from there would compare the table with itself.
constexpr ModeSize kModes[] = {{1176, 1600}, {2352, 3272}, {1880, 680}, {2880, 2040}, {1440, 2040}};

// The picture as the printer should show it.
std::vector<std::vector<bool>> Expected(const Bitmap& pic, int mode, int xp, int yp, int& leftOffset) {
    int w = static_cast<int>(pic[0].size()), h = static_cast<int>(pic.size());
    // The sizes that scaling uses are one less than the pixel counts, as in the header's Xmax -
    // Xmin, yet the loop below still visits all h rows.
    int pw = w - 1, ph = h - 1, bpl = (w + 7) / 8;
    int tw = std::min(3600, static_cast<int>(std::round(xp / 100.0 * kModes[mode].fullWidth)));
    int b = tw / 8;
    // The height percentage refers to a picture of 2354 rows, so th shrinks in proportion for a
    // lower one. In mode 0 at 100 % a picture of 29 rows gets round(1600 x 28 / 2354) = 19.
    int h0 = static_cast<int>(std::round(yp / 100.0 * kModes[mode].fullHeight));
    int th = static_cast<int>(std::round(static_cast<double>(h0) * ph / 2354));
    leftOffset = std::max(0, static_cast<int>(std::round(40 - 0.4 * xp)));
    uint32_t hs = Step(pw, tw), vs = Step(ph, th);
    std::vector<std::vector<bool>> rows;
    uint64_t a = 0;
    for (const auto& r : pic) {
        a += 1000;
        // A dropped row must leave the sum lowered by one step before going on. With th = 0 the
        // step is 1000: the first row brings the sum to exactly 1000 and is kept, every later one
        // exceeds it and is dropped.
        if (th <= ph && a > vs) {
            a -= vs;
            continue;
        }
        // The row is cut to 8 * b dots, not tw, since only whole bytes are printed: tw = 35 gives
        // b = 4 and 32 dots.
        rows.push_back(ScaleRow(r, bpl, tw > pw, hs, 8 * b));
        if (th > ph)
            while (a > vs) a -= vs, rows.push_back(rows.back());
    }
    return rows;
}

// PackBits as the rule reads, a byte at a time: the reference for the
// compressor, which walks whole runs.
std::vector<uint8_t> PlainPackBits(const std::vector<uint8_t>& row) {
    // The row must not be empty, as its first byte is read at once. Bytes go out inverted, because
    // a 1 bit is white in the picture and black for the printer. {7, 8} becomes 00 F8 00 F7.
    std::vector<uint8_t> out;
    // Index in out of the header of the literal run still open, or -1 when the next single byte
    // has to start a new one.
    int literalHeader = -1;
    uint8_t prev = row[0];
    int count = 1;
    for (std::size_t i = 1; i < row.size(); ++i) {
        uint8_t cur = row[i];
        // A run is cut at 127 bytes with header 257 - 127 = 130. The current byte is not part of
        // it and begins the next run, hence count = 1.
        if (cur == prev && count == 127) {
            out.push_back(130), out.push_back(static_cast<uint8_t>(~prev));
            literalHeader = -1, count = 1;
        } else if (cur == prev) {
            ++count;
        } else {
            // A literal header holds the number of its bytes less one, so it may grow to 127,
            // which stands for 128 bytes; the next single byte then opens another literal.
            if (count == 1 && literalHeader >= 0 && out[static_cast<std::size_t>(literalHeader)] < 127) {
                ++out[static_cast<std::size_t>(literalHeader)];
            } else if (count == 1) {
                literalHeader = static_cast<int>(out.size());
                out.push_back(0);
            } else {
                // A run of two or more closes the open literal: a later single byte may not be
                // counted into a header that lies before the run.
                out.push_back(static_cast<uint8_t>(257 - count));
                literalHeader = -1;
            }
            out.push_back(static_cast<uint8_t>(~prev));
            prev = cur, count = 1;
        }
    }
    // The last run is written without looking at an open literal. For a single byte 257 - 1 wraps
    // to 0 in eight bits, which is the header of a literal of one, so a last single byte gets a
    // header of its own.
    out.push_back(static_cast<uint8_t>(257 - count));
    out.push_back(static_cast<uint8_t>(~prev));
    return out;
}

// Takes room bytes, then fails with a write error.
class FullSink final : public platform::ByteSink {
public:
    explicit FullSink(std::size_t room) : room_(room) {}
    // A block that does not fit is taken in part, so taken ends exactly at the limit even though
    // the logo arrives in blocks. Once room_ is 0, further bytes are refused with the same error.
    platform::Status write(std::string_view bytes) override {
        std::size_t k = std::min(room_, bytes.size());
        taken.append(bytes.substr(0, k));
        room_ -= k;
        return k == bytes.size() ? platform::Status::ok() : platform::Status::error(101);
    }
    std::string taken;

private:
    std::size_t room_;
};

std::string Hex(const std::string& s) {
    std::string out;
    char buf[4];
    // The characters are read as unsigned, or bytes from 0x80 up would be sign-extended and not
    // print as two digits. The buffer holds two digits, the space and the closing zero.
    for (unsigned char c : s) std::snprintf(buf, sizeof buf, "%02X ", c), out += buf;
    return out;
}

}  // namespace

// Prints logos into sent and decodes them by the current mode. Printing appends to sent, so a test
// that prints more than once clears it in between; settings and escAfter stay as they are until
// changed.
class LogoPrintTest : public HeadlessTest {
protected:
    void Mode(int graphicsMode, int ibm = 0) {
        settings.graphicsMode = static_cast<uint8_t>(graphicsMode);
        settings.ibmVariant = static_cast<uint8_t>(ibm);
    }
    // Prints into sent; with escAfter, the stop comes with that byte.
    LogoResult LogoPrint(const std::string& name, int16_t x, int16_t y) {
        platform::MemorySink sink;
        std::size_t asked = 0;
        // The hook is asked after every byte, so its count of calls equals the number of bytes
        // sent. It answers true for a single call; the count starts at 0 with each print, and
        // escAfter = 0 lets the logo run through.
        LogoStopHook stop = [&] { return escAfter > 0 && ++asked == escAfter; };
        LogoResult r = ::LogoPrint(name, x, y, settings, sink, stop);
        sent += sink.bytes();
        return r;
    }
    bool Printed(LogoResult r) { return r.end == LogoResult::End::Printed; }
    // Each picture goes to the same name, which lets a test print the last one again through
    // dir->file("logo.pcx").
    std::string Picture(const std::string& bytes) {
        dir->write("logo.pcx", bytes);
        return dir->file("logo.pcx");
    }
    PrintedRows Printed(std::size_t setup) {
        int kind = settings.graphicsMode;
        // setup is the number of bytes to pass over before the first row. Modes 0 and 1 send
        // single rows, mode 2 bands of 8 and modes 3 and 4 bands of 24.
        return kind <= 1 ? DecodePclStream(sent, setup) : DecodeBandStream(sent, setup, kind == 2 ? 8 : 24);
    }
    LogoSettings settings;
    std::string sent;
    std::size_t escAfter = 0;
};

TEST_F(LogoPrintTest, SizesAndStepsOfTheModes) {
    PcxShape big;
    big.xMax = 1727;
    big.yMax = 2353;
    big.bytesPerLine = 216;
    PcxHeader h;
    std::string bytes = PcxHeaderBytes(big);
    // The header struct is laid over the first 128 bytes of the file, so the test goes through the
    // same byte layout as a picture read from disk.
    std::memcpy(&h, bytes.data(), 128);
    LogoLayout l = ComputeLogoLayout(GraphicsModeOf(0, 0), h, 100, 100);
    EXPECT_EQ(l.targetWidth, 1176);
    EXPECT_EQ(l.bytesPerRow, 147);
    // 1600 x 2353 / 2354 = 1599.3: a picture of 2354 rows falls one short of the full 1600,
    // because ph is the row count less one.
    EXPECT_EQ(l.targetHeight, 1599);
    EXPECT_EQ(l.horizontalStep, 3134u);
    EXPECT_FALSE(l.stretch);
    EXPECT_EQ(l.leftOffset, 0);
    struct Case {
        int mode, xp, yp, tw, th, left;
        uint32_t hStep, vStep;
    } cases[] = {
        {0, 70, 70, 823, 1120, 12, Step(1727, 823), Step(2353, 1120)},
        {1, 50, 100, 1176, 3271, 20, Step(1727, 1176), Step(2353, 3271)},
        {3, 100, 100, 2880, 2039, 0, Step(1727, 2880), Step(2353, 2039)},
        // Wider than the row buffer: narrowed to 3600 dots; no negative offset.
        {3, 200, 100, 3600, 2039, 0, Step(1727, 3600), Step(2353, 2039)},
        // Two rows more than the picture: a step far beyond 16 bits.
        {1, 100, 72, 2352, 2355, 0, Step(1727, 2352), 1176500u},
        // Same size: copied one to one.
        {2, 92, 100, 1730, 680, 3, Step(1727, 1730), Step(2353, 680)},
    };
    // The first case, worked out: 0.7 x 1176 = 823.2 gives 823 dots, 1120 x 2353 / 2354 = 1119.5
    // gives 1120 rows, and 40 - 28 = 12 columns on the left.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.xp));
        l = ComputeLogoLayout(GraphicsModeOf(static_cast<uint8_t>(c.mode), 0), h, static_cast<int16_t>(c.xp),
                              static_cast<int16_t>(c.yp));
        EXPECT_EQ(l.targetWidth, c.tw);
        EXPECT_EQ(l.targetHeight, c.th);
        EXPECT_EQ(l.leftOffset, c.left);
        EXPECT_EQ(l.horizontalStep, c.hStep);
        EXPECT_EQ(l.verticalStep, c.vStep);
    }
    // One pixel wide and high, and a target equal to the picture: one to one;
    // a stretch beyond 2000 times: the step is 1, never 0.
    PcxShape tiny;
    tiny.xMax = 1;
    tiny.yMax = 0;
    tiny.bytesPerLine = 2;
    bytes = PcxHeaderBytes(tiny);
    std::memcpy(&h, bytes.data(), 128);
    l = ComputeLogoLayout(GraphicsModeOf(1, 0), h, 100, 100);
    // pw is 1 and the target 2352, so 1000 / 2351 rounds to 0 and is raised to 1. The height takes
    // the other path: ph is 0, which means a plain copy.
    EXPECT_EQ(l.horizontalStep, 1u);
    EXPECT_EQ(l.verticalStep, kNone);
    // targetHeight is 0 here, yet the single row must print: printable() asks whether the height
    // percentage was positive, not how many rows came out.
    EXPECT_TRUE(l.printable());
    EXPECT_EQ(ComputeLogoLayout(GraphicsModeOf(1, 0), h, 0, 100).printable(), false);
    EXPECT_EQ(ComputeLogoLayout(GraphicsModeOf(1, 0), h, 100, -5).printable(), false);
}

TEST_F(LogoPrintTest, OtherProgramsPicturesPrintAsScaledInEveryMode) {
    if (std::system("command -v ppmtopcx >/dev/null 2>&1") != 0) GTEST_FAIL() << "ppmtopcx (netpbm) is missing";
    // An odd width with padding in every row, written by netpbm.
    const int w = 37, h = 29;
    Bitmap pic = TestPattern(w, h);
    std::ofstream pbm(dir->file("pic.pbm"));
    pbm << "P1\n" << w << " " << h << "\n";
    for (const auto& r : pic) {
        // In a plain PBM file 1 is black, the opposite of the bitmaps here.
        for (bool white : r) pbm << (white ? "0 " : "1 ");
        pbm << "\n";
    }
    // Closing writes out what the stream still buffers, which ppmtopcx could not read otherwise.
    pbm.close();
    std::string cmd = "ppmtopcx '" + dir->file("pic.pbm") + "' > '" + dir->file("pic.pcx") + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string file = dir->read("pic.pcx");
    ASSERT_GT(file.size(), 128u);
    // Palette entry 0 black, entry 1 white: a 1 bit is white.
    ASSERT_EQ(file.substr(16, 6), std::string("\0\0\0\xFF\xFF\xFF", 6));
    ASSERT_EQ(static_cast<uint8_t>(file[66]), 5);  // bytes per line: 3 bits of padding

    struct Case {
        int mode, ibm, xp, yp;
    } cases[] = {{0, 0, 100, 100}, {0, 0, 3, 2},    {1, 0, 70, 70}, {1, 0, 1, 3},     {2, 0, 100, 100},
                 {2, 1, 50, 250},  {3, 0, 40, 300}, {3, 0, 1, 1},   {4, 0, 100, 100}, {4, 0, 2, 30}};
    // The cases reach both directions of scaling. Mode 3 at 40 x 300 repeats rows (28 become 73),
    // while 3 x 2 in mode 0 rounds the height to 0 and keeps just the first row.
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + std::to_string(c.xp) + " x " + std::to_string(c.yp));
        Mode(c.mode, c.ibm);
        sent.clear();
        EXPECT_TRUE(Printed(LogoPrint(dir->file("pic.pcx"), static_cast<int16_t>(c.xp), static_cast<int16_t>(c.yp))));
        std::size_t setup = GraphicsModeOf(static_cast<uint8_t>(c.mode), static_cast<uint8_t>(c.ibm)).setup.size();
        PrintedRows p = Printed(setup);
        ASSERT_EQ(p.problem, "");
        int left = 0;
        // The first row is kept in every case, as a step for dropping rows is at least 1000, so
        // want is not empty when the padding below copies the width of its first row.
        auto want = Expected(pic, c.mode, c.xp, c.yp, left);
        int pins = c.mode <= 1 ? 1 : c.mode == 2 ? 8 : 24;
        // Bands end with white rows where the picture ends.
        while (want.size() % pins) want.push_back(std::vector<bool>(want.at(0).size(), true));
        ASSERT_EQ(p.rows.size(), want.size());
        for (std::size_t r = 0; r < want.size(); ++r) {
            ASSERT_EQ(p.rows[r], want[r]) << "row " << r;
            ASSERT_EQ(p.leftOffsets[r], left);
        }
    }
}

TEST_F(LogoPrintTest, FullSizePclRowsOfAWhitePicture) {
    // Three rows give ph = 2 and th = 1, so the step is 2000. The sums 1000 and 2000 do not exceed
    // it and print; the third row brings 3000 and is dropped.
    Bitmap white(3, std::vector<bool>(1728, true));
    Mode(0);
    ASSERT_TRUE(Printed(LogoPrint(Picture(PcxFileOf(white)), 100, 100)));
    const std::string setup = "\x1B*t150R\x1B*r0A\x1B&l1E";
    ASSERT_EQ(sent.substr(0, setup.size()), setup);
    // 147 white bytes: a run of 127 and one of 20, each of zero bytes.
    const std::string row = std::string("\x1B&a0C\x1B*r1A\x1B*b2M\x1B*b4W\x82\x00\xED\x00\x1B*rB", 27);
    // The expected row is built with an explicit length because it contains zero bytes, at which a
    // plain C string would end.
    EXPECT_EQ(Hex(sent.substr(setup.size(), row.size())), Hex(row));
    PrintedRows p = Printed(setup.size());
    EXPECT_EQ(p.problem, "");
    EXPECT_EQ(p.rows.size(), 2u);  // th = round(1600 x 2 / 2354)
}

TEST_F(LogoPrintTest, PackBitsRowsOfEveryShapeDecodeBackIncludingTheWorstCase) {
    struct Case {
        const char* what;
        std::vector<uint8_t> row;
    } cases[] = {
        {"one byte", {0x12}},
        {"two equal", {7, 7}},
        {"two different", {7, 8}},
        {"literal then run", {1, 2, 3, 4, 4, 4}},
        {"run then literal", {4, 4, 4, 1, 2, 3}},
        {"single then pair, over and over", {}},
        {"all different", {}},
        {"long runs", {}},
    };
    // Gives 0 0 1 3 3 4 6 6 7 and so on. Each pair and each single byte takes two bytes of output,
    // so three bytes become four and 450 become 600.
    for (int i = 0; i < 450; ++i) cases[5].row.push_back(static_cast<uint8_t>(i % 3 == 0 ? i : i - 1));
    // Neighbours differ by 7, so there are no runs and the literals have to be split at 128 bytes.
    for (int i = 0; i < 450; ++i) cases[6].row.push_back(static_cast<uint8_t>(i * 7));
    // 300 equal bytes pass the limit of 127 twice (127 + 127 + 46), then a single byte stands
    // between two long runs.
    for (int i = 0; i < 450; ++i) cases[7].row.push_back(static_cast<uint8_t>(i < 300 ? 0xFF : i < 301 ? 3 : 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t out[kPclRowBufferBytes];
        int n = static_cast<int>(c.row.size());
        int len = CompressPclRow(c.row.data(), n, out);
        ASSERT_LE(len, kPclRowBufferBytes);
        std::vector<uint8_t> back;
        ASSERT_TRUE(UnpackBits(out, static_cast<std::size_t>(len), back));
        ASSERT_EQ(back.size(), c.row.size());
        for (int i = 0; i < n; ++i) ASSERT_EQ(back[i], static_cast<uint8_t>(~c.row[i])) << i;
    }
    // A pattern the row buffer of b + b div 128 + 2 bytes could not hold.
    uint8_t out[kPclRowBufferBytes];
    EXPECT_GT(CompressPclRow(cases[5].row.data(), 450, out), 450 + 450 / 128 + 2);
}

TEST_F(LogoPrintTest, PackBitsRowsAsTheByteByteRuleOnRandomRows) {
    // The fixed seed makes every run test the same 500 rows, so the round number in a failure
    // message is enough to find the row again.
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> length(1, 450), runLength(1, 300), noiseLength(1, 400), value(0, 255),
        shape(0, 3);
    for (int round = 0; round < 500; ++round) {
        std::vector<uint8_t> row(static_cast<std::size_t>(length(rng)));
        // Runs of every length around 127 and 254, singles and pairs among
        // them, and stretches of noise longer than one literal run holds.
        for (std::size_t i = 0; i < row.size();) {
            int s = shape(rng);
            std::size_t n = static_cast<std::size_t>(s == 0 ? 1 : s == 1 ? 2 : runLength(rng));
            // The mask leaves 16 different values, so neighbouring pieces often share one and
            // merge into a longer run.
            auto v = static_cast<uint8_t>(value(rng) & 0xC3);
            if (s == 3) {
                for (int k = noiseLength(rng); k > 0 && i < row.size(); --k) row[i++] = static_cast<uint8_t>(value(rng));
                continue;
            }
            for (std::size_t k = 0; k < n && i < row.size(); ++k) row[i++] = v;
        }
        uint8_t out[kPclRowBufferBytes];
        int len = CompressPclRow(row.data(), static_cast<int>(row.size()), out);
        // Equal bytes are asked for, not just a row that unpacks correctly: where runs and
        // literals are split has to agree with the rule as well.
        ASSERT_EQ(std::vector<uint8_t>(out, out + len), PlainPackBits(row)) << "round " << round;
    }
}

TEST_F(LogoPrintTest, WithoutAStopHookTheSameBytesGoOutAndAFullSinkEndsThem) {
    std::string file = Picture(PcxFileOf(TestPattern(300, 200)));
    for (int mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        Mode(mode, mode == 2 ? 1 : 0);
        sent.clear();
        ASSERT_TRUE(Printed(LogoPrint(file, 60, 40)));
        platform::MemorySink plain;
        ASSERT_TRUE(Printed(::LogoPrint(file, 60, 40, settings, plain)));
        EXPECT_EQ(plain.bytes(), sent);
        // A sink that fills up in the middle of the picture: the bytes up to
        // there, then nothing, with or without the hook.
        const std::size_t room = sent.size() / 2 + 3;
        // The limit lies beyond the set-up and before the end, so the sink fills while rows are
        // being sent.
        FullSink withHook(room), withoutHook(room);
        EXPECT_EQ(::LogoPrint(file, 60, 40, settings, withHook, [] { return false; }).end, LogoResult::End::WriteFailed);
        EXPECT_EQ(::LogoPrint(file, 60, 40, settings, withoutHook).end, LogoResult::End::WriteFailed);
        EXPECT_EQ(withHook.taken, sent.substr(0, room));
        EXPECT_EQ(withoutHook.taken, withHook.taken);
    }
}

TEST_F(LogoPrintTest, EightPinIbmBands) {
    // b = 100: ESC Z 32 3, 800 columns, CR LF.
    Band band(8);
    uint8_t row[kScanLineBytes];
    std::memset(row, 0xFF, 100);
    row[0] = 0x7F;  // the first dot of the top row is black
    // One row of the eight is given; the seven missing ones count as white and leave their pins at
    // 0.
    band.add(row, 100);
    platform::MemorySink sink;
    LogoStopHook never;
    LogoBytes out(sink, never);
    band.sendEightPin(out, 100, 2, true);
    // The bytes are collected in blocks, so the sink is complete only after the flush.
    ASSERT_TRUE(out.flush().isOk());
    sent = sink.bytes();
    // Two spaces for the left offset, ESC Z with a two-byte count, one byte for each of the 800
    // columns, CR LF. The count goes low byte first: 800 = 0x320 is sent as 20 03.
    ASSERT_EQ(sent.size(), 2 + 4 + 800 + 2u);
    EXPECT_EQ(sent.substr(0, 6), "  \x1BZ\x20\x03");
    EXPECT_EQ(static_cast<uint8_t>(sent[6]), 0x80);  // top pin of the first column
    EXPECT_EQ(sent.substr(7, 799), std::string(799, '\0'));
    EXPECT_EQ(sent.substr(806), "\r\n");

    // In a logo: x = 43 % gives tw = 808, b = 101; L = round(40 - 17.2) = 23.
    sent.clear();
    Bitmap pic = TestPattern(853, 20);
    Mode(2, 1);
    ASSERT_TRUE(Printed(LogoPrint(Picture(PcxFileOf(pic)), 43, 100)));
    ASSERT_EQ(sent.substr(0, 3), "\x1B\x33\x19");
    std::string head = std::string(23, ' ') + "\x1BZ\x28\x03";
    ASSERT_EQ(sent.substr(3, head.size()), head);
    EXPECT_EQ(sent.substr(3 + head.size() + 808, 2), "\r\n");
    // The rows left of the one band print white.
    PrintedRows p = Printed(3);
    ASSERT_EQ(p.problem, "");
    int left = 0;
    // th = round(680 x 19 / 2354) = 5 and the step is round(19000 / 14) = 1357, which keeps six of
    // the 20 rows. They fit into one band with two white rows below.
    auto want = Expected(pic, 2, 43, 100, left);
    ASSERT_LT(want.size(), 8u);
    EXPECT_EQ(sent.size(), 3 + head.size() + 808 + 2);
    ASSERT_EQ(p.rows.size(), 8u);
    for (std::size_t r = 0; r < 8; ++r)
        EXPECT_EQ(p.rows[r], r < want.size() ? want[r] : std::vector<bool>(808, true)) << r;
    // Epson: ESC * 3 and the spacing 24/216 inch.
    Mode(2, 0);
    sent.clear();
    ASSERT_TRUE(Printed(LogoPrint(dir->file("logo.pcx"), 43, 100)));
    // Mode, size and picture are unchanged, so the offset and the count 0x328 = 808 stay the same;
    // the set-up's last byte and the band command differ.
    EXPECT_EQ(sent.substr(0, 3 + 23 + 5), "\x1B\x33\x18" + std::string(23, ' ') + "\x1B*\x03\x28\x03");
}

TEST_F(LogoPrintTest, TwentyFourPinModesSendTheirBitImageMode) {
    Bitmap pic = TestPattern(100, 60);
    for (auto [mode, m] : {std::pair{3, 40}, std::pair{4, 39}}) {
        Mode(mode);
        sent.clear();
        // 25 % gives a left offset of 40 - 10 = 30 columns. Just the start is compared, up to the
        // bit image mode, the byte in which the two modes differ here.
        ASSERT_TRUE(Printed(LogoPrint(Picture(PcxFileOf(pic)), 25, 50)));
        std::string want = std::string("\x1B\x33\x18", 3) + std::string(30, ' ') + "\x1B*" + static_cast<char>(m);
        EXPECT_EQ(Hex(sent.substr(0, want.size())), Hex(want));
    }
}

TEST_F(LogoPrintTest, NothingButTheSetUpForNoModeOrAPictureThatCannotBePrinted) {
    Mode(5);
    EXPECT_EQ(LogoPrint(Picture(PcxFileOf(TestPattern(16, 16))), 100, 100).end, LogoResult::End::NoGraphics);
    EXPECT_EQ(sent, "");
    Mode(9);
    EXPECT_EQ(LogoPrint(dir->file("logo.pcx"), 100, 100).end, LogoResult::End::NoGraphics);
    EXPECT_EQ(sent, "");

    PcxShape s;
    s.xMax = 15;
    s.yMax = 15;
    s.bytesPerLine = 2;
    // Each copy departs from the good header in a single field, so a failing case points to one
    // check.
    PcxShape noBytes = s, backwards = s, upside = s, v6 = s;
    noBytes.bytesPerLine = 0;
    backwards.xMin = 16;
    upside.yMin = 20;
    v6.version = 6;
    // Enough for the 16 rows of 2 bytes: 0x0F is below 0xC0 and so stands for itself in PCX, not
    // for a run count.
    const std::string body(64, '\x0F');
    struct Case {
        const char* what;
        std::string file;
        int16_t xp = 100, yp = 100;
        // Stays 0 for a picture that could be read but not taken; the result tells the two apart
        // by its status, not by end.
        uint16_t code = 0;  // the file's error, when it cannot be read
    } cases[] = {
        {"missing", "", 100, 100, 2},
        {"short header", PcxHeaderBytes(s).substr(0, 100), 100, 100, 100},
        {"no body", PcxHeaderBytes(s)},
        {"version 6", PcxHeaderBytes(v6) + body},
        {"no bytes per line", PcxHeaderBytes(noBytes) + body},
        {"Xmax below Xmin", PcxHeaderBytes(backwards) + body},
        {"Ymax below Ymin", PcxHeaderBytes(upside) + body},
        {"zero width", PcxHeaderBytes(s) + body, 0, 100},
        {"negative height", PcxHeaderBytes(s) + body, 100, -100},
    };
    for (int mode = 0; mode <= 4; ++mode)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in mode " + std::to_string(mode));
            Mode(mode);
            sent.clear();
            // An empty content stands for a file that is not there, so a name is used that this
            // test does not write.
            std::string name = c.file.empty() ? dir->file("none.pcx") : Picture(c.file);
            LogoResult r = LogoPrint(name, c.xp, c.yp);
            EXPECT_EQ(r.end, LogoResult::End::Unreadable);
            EXPECT_EQ(r.status.code(), c.code);
            EXPECT_EQ(sent, GraphicsModeOf(static_cast<uint8_t>(mode), 0).setup);
        }
}

TEST_F(LogoPrintTest, DamagedBodiesPrintToTheDeclaredSizeWithoutOverrunning) {
    PcxShape huge;
    huge.xMax = 40;
    huge.yMax = 3000;
    huge.bytesPerLine = 65535;  // rows far wider than the picture
    PcxShape wide;
    wide.xMax = 65535;
    wide.yMax = 10;
    wide.bytesPerLine = 8192;
    // 2 bytes hold 16 pixels of the 800 that the header declares.
    PcxShape shortRows;  // rows narrower than the picture's width
    shortRows.xMax = 799;
    shortRows.yMax = 30;
    shortRows.bytesPerLine = 2;
    for (int mode = 0; mode <= 4; ++mode)
        for (const PcxShape& s : {huge, wide, shortRows}) {
            SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(s.bytesPerLine));
            Mode(mode);
            sent.clear();
            // The body holds one run of three bytes and then a run count whose value is missing,
            // so nearly all rows have to come from a file that has already ended.
            EXPECT_TRUE(Printed(LogoPrint(Picture(PcxHeaderBytes(s) + "\xC3\x0F\xF0"), 100, 100)));
            PrintedRows p = Printed(GraphicsModeOf(static_cast<uint8_t>(mode), 0).setup.size());
            EXPECT_EQ(p.problem, "");
            EXPECT_FALSE(p.rows.empty());
            if (&s == &shortRows || s.bytesPerLine == 2) {
                // Dots beyond the row's data print white, not black.
                for (const auto& r : p.rows) EXPECT_TRUE(r.back());
            }
        }
}

TEST_F(LogoPrintTest, EscStopsTheLogoAfterTheCurrentRow) {
    Bitmap pic = TestPattern(300, 200);
    for (int mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        Mode(mode);
        sent.clear();
        escAfter = 0;
        ASSERT_TRUE(Printed(LogoPrint(Picture(PcxFileOf(pic)), 50, 50)));
        std::size_t full = sent.size();
        sent.clear();
        // A third of the full length falls inside the picture in every mode, past the set-up.
        escAfter = full / 3;
        EXPECT_TRUE(LogoPrint(dir->file("logo.pcx"), 50, 50).stopped());
        // The byte that saw the key was the last one sent.
        EXPECT_EQ(sent.size(), full / 3);
        // The picture was closed: it can be removed.
        EXPECT_EQ(platform::eraseFile(dir->file("logo.pcx")).code(), 0);
        // The next logo starts afresh.
        escAfter = 0;
        sent.clear();
        // The file was removed above, so it is written again. The same length as the first print
        // shows that the stopped logo left nothing behind that changes the next one.
        EXPECT_TRUE(Printed(LogoPrint(Picture(PcxFileOf(pic)), 50, 50)));
        EXPECT_EQ(sent.size(), full);
    }
}
