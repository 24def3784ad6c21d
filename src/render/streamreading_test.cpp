// A printer stream read a piece at a time from a seekable stream gives the
// same pages as the whole stream in memory, and each page is handed on as
// soon as it is finished, so that a stream of any length holds one page.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "render/streambytes.h"
#include "render/streamfamily.h"

using namespace std::string_literals;
using render::StreamFamily;

namespace {

// Low byte first, as the printer commands here take their counts: 2000 becomes D0 07 and 300
// becomes 2C 01.
std::string Word(int n) { return std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)}; }

// The fixed seed gives the same bytes on every run, so a failing random case can be repeated.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(random() & 0xFF);
    return s;
}

// A 24-pin band of 2000 columns (6000 bytes), 8-pin bands and text.
std::string EpsonStream() {
    std::string s = "\x1B@Kopf\r\n";
    for (int band = 0; band < 30; ++band) {
        s += "\x1B*\x27" + Word(2000);
        // The step of 7 runs through all 256 byte values, so the band's data also holds escapes
        // and form feeds. A reader that lost count of the data would obey them as commands.
        for (int i = 0; i < 6000; ++i) s += static_cast<char>((i * 7 + band) & 0xFF);
        // The digit 3 is written as \x33 because a plain 3 after \x1B would be taken into the hex
        // escape.
        s += "\r\x1B\x33\x18\n\x1BK" + Word(300) + std::string(300, '\x5A') + "\r\n";
    }
    return s + "Ende\f\x1B\x34zweite Seite\r\n";
}

// Raster rows in all three compressions, transparent data, an unknown
// command with data, page ends.
std::string PclStream() {
    // The literal is split after \x1B because E is itself a hex digit.
    std::string s =
        "\x1B"
        "E\x1B(10UBrief\r\n\x1B*t300R\x1B*r1A";
    for (int row = 0; row < 400; ++row) {
        const int mode = row % 3;
        s += "\x1B*b" + std::to_string(mode) + "M";
        std::string data;
        // The row number is the fill byte, so row 12 sends 120 form feeds as data, none of which
        // may end the page. In mode 1, 7F repeats its byte 128 times; in mode 2, 03 announces four
        // literal bytes and FD four repeats.
        if (mode == 0) data.assign(120, static_cast<char>(row));
        else if (mode == 1) data = std::string{'\x7F', static_cast<char>(row)};
        else data = std::string{'\x03', 'a', 'b', 'c', 'd', '\xFD', static_cast<char>(row)};
        s += "\x1B*b" + std::to_string(data.size()) + "W" + data;
    }
    // The counts 6 and 5 must match the lengths of "Hallo!" and "12345", or the text after them
    // would be swallowed or data printed.
    s += "\x1B*rB\x1B&p6XHallo!\r\n\x1B(s99Q\x1B)s5W12345\f";
    return s + "Seite 2\f\f";
}

// Two PCL XL pages of ghostscript's lj5mono device (run-length images
// behind PJL), once more in another job; and a page begun before random
// bytes.
std::string PclXlStream() {
    std::ifstream f(ZETT_SOURCE_DIR "/fuzz/corpus/render/pclxl-lj5mono.prn", std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str() + s.str();
}
std::string RandomPclXl() { return ") HP-PCL XL;2;0\n\xC0\x02\xF8\x25\x43"s + RandomBytes(300000, 6); }

// A failed ASSERT leaves only this helper, so the caller goes on with its next piece size. The
// sizes are asserted before each loop because the loops index both sides.
void ExpectSamePages(const render::Document& a, const render::Document& b) {
    ASSERT_EQ(a.pages().size(), b.pages().size());
    for (std::size_t p = 0; p < a.pages().size(); ++p) {
        const render::Page &x = a.pages()[p], &y = b.pages()[p];
        ASSERT_EQ(x.text.size(), y.text.size()) << "page " << p;
        for (std::size_t i = 0; i < x.text.size(); ++i) {
            EXPECT_EQ(x.text[i].text, y.text[i].text);
            EXPECT_EQ(x.text[i].x, y.text[i].x);
            EXPECT_EQ(x.text[i].baseline, y.text[i].baseline);
        }
        ASSERT_EQ(x.images.size(), y.images.size()) << "page " << p;
        for (std::size_t i = 0; i < x.images.size(); ++i) {
            EXPECT_EQ(x.images[i].bits, y.images[i].bits);
            EXPECT_EQ(x.images[i].x, y.images[i].x);
            EXPECT_EQ(x.images[i].y, y.images[i].y);
            EXPECT_EQ(x.images[i].dpiY, y.images[i].dpiY);
        }
    }
    EXPECT_EQ(a.report(), b.report());
    EXPECT_EQ(a.pageCount(), b.pageCount());
    EXPECT_EQ(a.emptyPages(), b.emptyPages());
}

TEST(StreamReading, InPiecesGivesTheSamePagesAsInMemory) {
    // The cuts must fall inside data. An Epson band takes 6316 bytes after an 8-byte head, so byte
    // 30000 lies 4723 bytes into the fifth band's 6000, in the middle of a column. The PCL cut
    // leaves two of the six announced bytes.
    struct Case {
        const char* name;
        std::string stream;
        StreamFamily family;
    } cases[] = {
        {"Epson 24-pin", EpsonStream(), StreamFamily::Escp},
        {"Epson cut inside a band", EpsonStream().substr(0, 30000), StreamFamily::Escp},
        {"IBM", EpsonStream(), StreamFamily::Ibm},
        {"PCL", PclStream(), StreamFamily::Pcl},
        {"PCL cut inside transparent data", PclStream().substr(0, PclStream().find("Hallo") + 2), StreamFamily::Pcl},
        {"random as Epson", RandomBytes(300000, 3), StreamFamily::Escp},
        {"random as IBM", RandomBytes(300000, 4), StreamFamily::Ibm},
        {"random as PCL", RandomBytes(300000, 5), StreamFamily::Pcl},
        {"PCL XL", PclXlStream(), StreamFamily::PclXl},
        {"PCL XL cut inside an image", PclXlStream().substr(0, 1000), StreamFamily::PclXl},
        {"random as PCL XL", RandomPclXl(), StreamFamily::PclXl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render::Document whole = render::ReadPrinterStream(c.stream, c.family);
        // Two documents without pages would compare equal and prove nothing.
        ASSERT_FALSE(whole.pages().empty());
        // With one byte to a piece every longer command crosses a border; the largest piece holds
        // the 1000-byte PCL XL case whole.
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{64 * 1024}}) {
            SCOPED_TRACE(piece);
            std::istringstream in(c.stream);
            render::Document pieces;
            render::ReadPrinterStream({{}, &in, piece}, c.family, pieces);
            ExpectSamePages(whole, pieces);
            // The family is told alike, and the stream can be read again.
            EXPECT_EQ(render::FamilyOfStream({{}, &in, piece}), render::FamilyOfStream(c.stream));
        }
    }
}

TEST(StreamReading, EachPageIsHandedOnBeforeTheNextIsRead) {
    for (StreamFamily family : {StreamFamily::Escp, StreamFamily::Pcl}) {
        std::string page = family == StreamFamily::Pcl ? PclStream() : EpsonStream();
        std::string stream;
        // A copy holds several form feeds of its own, so there are more pages than copies and the
        // count below is only a lower bound.
        for (int i = 0; i < 40; ++i) stream += page + "\f";
        std::istringstream in(stream);
        int64_t pages = 0;
        render::Document doc([&](render::Page&&) {
            // The reading has got no further than a piece past this page.
            const auto at = static_cast<int64_t>(in.tellg() < 0 ? stream.size() : static_cast<std::size_t>(in.tellg()));
            ++pages;
            // Page 1 may be reached at one copy's length plus two 64 KiB pieces; reading all 40
            // copies first would exceed that for both families. A negative tellg counts as the
            // whole stream read.
            EXPECT_LE(at, static_cast<int64_t>(stream.size() * pages / 40 + 2 * 64 * 1024)) << "page " << pages;
        });
        render::ReadPrinterStream({{}, &in}, family, doc);
        EXPECT_GE(pages, 40);
        // A document given a page handler keeps no pages itself.
        EXPECT_TRUE(doc.pages().empty());
    }
}

TEST(StreamReading, EmptyPagesAreCounted) {
    // Empty pages are included in the page count. The last two cases differ in a single bit: eight
    // zero columns leave the sheet empty, a final 01 does not.
    struct Case {
        const char* name;
        std::string stream;
        int64_t pages, empty;
    } cases[] = {
        {"form feeds only", std::string(500, '\f'), 500, 500},
        {"blanks print nothing", "   \r\n \xFF\f", 1, 1},
        {"a letter and a blank sheet", "Brief\f\f", 2, 1},
        {"the page still open at the end", "Brief\fSchluss", 2, 0},
        {"a white bit image", "\x1BK" + Word(8) + std::string(8, '\0') + "\f", 1, 1},
        {"one dot", "\x1BK" + Word(8) + std::string(7, '\0') + "\x01\f", 1, 0},
    };
    for (const Case& c : cases) {
        render::Document doc = render::ReadPrinterStream(c.stream, StreamFamily::Escp);
        EXPECT_EQ(doc.pageCount(), c.pages) << c.name;
        EXPECT_EQ(doc.emptyPages(), c.empty) << c.name;
        // Without a handler the empty pages are kept in the document too.
        EXPECT_EQ(static_cast<int64_t>(doc.pages().size()), c.pages) << c.name;
    }
}

}  // namespace
