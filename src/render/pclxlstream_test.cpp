// PCL XL streams made by hand: the tokens in both byte orders, telling
// PCL XL from the other languages, what each drawn operator puts on the
// page, and damaged streams, which give their pages and a message.
#include <gtest/gtest.h>

#include <cstring>

#include "render/pclxlstream.h"
#include "render/pclxltokens.h"
#include "render/streamfamily.h"

using namespace std::string_literals;
using render::StreamFamily;

namespace {

// A stream written token by token in one byte order.
class Xl {
public:
    // The text in before goes ahead of the stream header, which lets a test put PJL lines there.
    // It has to end its last line, because the reader looks for a header at the start of a line or
    // after the language exit.
    explicit Xl(bool bigEndian = false, std::string before = "") : big_(bigEndian), s_(std::move(before)) {
        s_ += std::string(big_ ? "(" : ")") + " HP-PCL XL;2;0;test\n";
    }
    // Values come before the attribute that takes them, and attributes before their operator, so a
    // chain reads value, attr, op. A value that no attr follows is dropped when the operator
    // arrives.
    Xl& ub(int v) { return tag(0xC0).raw(v, 1); }
    Xl& u16(int v) { return tag(0xC1).raw(v, 2); }
    Xl& s16(int v) { return tag(0xC3).raw(v, 2); }
    // The float's bits are copied into an integer so that raw can put them in either byte order:
    // 1.5 is 0x3FC00000, written 00 00 C0 3F low byte first.
    Xl& real(float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return tag(0xC5).raw(static_cast<int64_t>(u), 4);
    }
    // Points and boxes are written as signed 16-bit numbers, so a coordinate above 32767 would be
    // read back as negative.
    Xl& xy(int x, int y) { return tag(0xD3).raw(x, 2).raw(y, 2); }
    Xl& box(int a, int b, int c, int d) { return tag(0xE3).raw(a, 2).raw(b, 2).raw(c, 2).raw(d, 2); }
    // The array's length is a value of its own, written here as one byte, so a can hold 255 bytes
    // at most.
    Xl& bytes(const std::string& a) {
        tag(0xC8).ub(static_cast<int>(a.size()));
        s_ += a;
        return *this;
    }
    Xl& attr(int id) { return tag(0xF8).raw(id, 1); }
    Xl& op(int tag) { return this->tag(tag); }
    // This has to come straight after op: the reader forgets the last operator at the next value
    // or attribute and would pass the data over unread. Up to 255 bytes take the one-byte length,
    // longer data the four-byte one.
    Xl& data(const std::string& d) {
        if (d.size() < 256) tag(0xFB).raw(static_cast<int64_t>(d.size()), 1);
        else tag(0xFA).raw(static_cast<int64_t>(d.size()), 4);
        s_ += d;
        return *this;
    }
    // Writes the low n bytes of v in the stream's order. For v = 0x0102 and n = 2 the shifts are 0
    // and 8 when low byte first, giving 02 01, and 8 and 0 when high byte first, giving 01 02.
    // Negative numbers come out in two's complement.
    Xl& raw(int64_t v, int n) {
        for (int i = 0; i < n; ++i) s_ += static_cast<char>((v >> (8 * (big_ ? n - 1 - i : i))) & 0xFF);
        return *this;
    }
    Xl& text(const std::string& t) {
        s_ += t;
        return *this;
    }
    // A session at dpi to the inch, its data in the stream's byte order.
    Xl& session(int dpi = 300) {
        xy(dpi, dpi).attr(0x89).ub(0).attr(0x86).op(0x41);
        // Attribute 0x82 states the byte order of embedded data separately from the header's
        // binding byte, and both are kept the same here: 0 goes with high byte first, 1 with low
        // byte first.
        return ub(0).attr(0x88).ub(big_ ? 0 : 1).attr(0x82).op(0x48);
    }
    // An A4 portrait page with the gray color space.
    Xl& page(int media = 2, int orientation = 0) {
        // The defaults give A4 upright; an orientation of 1 turns the page on its side, which
        // swaps its width and height.
        return ub(orientation).attr(0x28).ub(media).attr(0x25).op(0x43).ub(1).attr(0x03).op(0x6A);
    }
    Xl& endPage() { return op(0x44); }
    // Ends the session but not a page, so endPage comes first. The language exit at the end lets
    // another job be joined on directly.
    Xl& end() { return op(0x49).op(0x42).text("\x1B%-12345X@PJL EOJ\r\n\x1B%-12345X"); }
    const std::string& str() const { return s_; }

private:
    Xl& tag(int t) {
        s_ += static_cast<char>(t);
        return *this;
    }
    bool big_;
    std::string s_;
};

render::Document Read(const std::string& s) { return render::ReadPrinterStream(s, StreamFamily::PclXl); }

// The dot at x, y of a page drawn at dpi.
bool Dot(const render::Page& page, int dpi, int x, int y) {
    // A dot outside the images, or asked for at a resolution no image has, reads as white. An
    // EXPECT_FALSE therefore says little unless a black dot is found nearby at the same dpi.
    for (const render::BitImage& image : page.images) {
        if (image.dpiX != dpi) continue;
        // An image's place is kept in page units, so dividing by the units of one dot turns it
        // into the dot column and row where the image begins.
        const int64_t unit = render::UnitsOf(dpi);
        const int64_t col = x - image.x / unit, row = y - image.y / unit;
        if (col >= 0 && row >= 0 && col < image.width && row < image.height &&
            image.dot(static_cast<int32_t>(col), static_cast<int32_t>(row)))
            return true;
    }
    return false;
}

// Counts set bits over whole row bytes, so bits padding a row would count too. Comparing the total
// catches stray dots at places that no Dot call looks at.
int64_t BlackDots(const render::Page& page) {
    int64_t n = 0;
    for (const render::BitImage& image : page.images)
        for (uint8_t b : image.bits) n += __builtin_popcount(b);
    return n;
}

TEST(PclXlTokens, EachDataTypeInBothByteOrders) {
    struct Case {
        std::string little, big;
        std::vector<double> numbers;
        bool array;
    } cases[] = {
        {"\xC0\x7F"s, "\xC0\x7F"s, {127}, false},
        {"\xC1\x34\x12"s, "\xC1\x12\x34"s, {0x1234}, false},
        {"\xC2\x78\x56\x34\x12"s, "\xC2\x12\x34\x56\x78"s, {0x12345678}, false},
        {"\xC3\xFE\xFF"s, "\xC3\xFF\xFE"s, {-2}, false},
        {"\xC4\xFF\xFF\xFF\xFF"s, "\xC4\xFF\xFF\xFF\xFF"s, {-1}, false},
        {"\xC5\x00\x00\xC0\x3F"s, "\xC5\x3F\xC0\x00\x00"s, {1.5}, false},
        {"\xD1\x2C\x01\x58\x02"s, "\xD1\x01\x2C\x02\x58"s, {300, 600}, false},
        {"\xE3\xFF\xFF\x02\x00\x03\x00\x04\x00"s, "\xE3\xFF\xFF\x00\x02\x00\x03\x00\x04"s, {-1, 2, 3, 4}, false},
        {"\xC8\xC0\x02\x41\x34"s, "\xC8\xC0\x02\x41\x34"s, {0x41, 0x34}, true},
        {"\xC9\xC1\x02\x00\x01\x00\x02\x00"s, "\xC9\xC1\x00\x02\x00\x01\x00\x02"s, {1, 2}, true},
    };
    for (const Case& c : cases)
        for (bool big : {false, true}) {
            // The white space in front must be passed over without becoming a token of its own.
            const std::string bytes = " \t\r\n"s + (big ? c.big : c.little);
            render::StreamBytes in(bytes);
            render::XlTokens tokens(in, big);
            render::XlToken t = tokens.next();
            ASSERT_EQ(t.kind, render::XlToken::Kind::Value) << t.problem;
            EXPECT_EQ(t.value.numbers, c.numbers) << (big ? "big" : "little") << " endian";
            // The array flag is what tells an array of two bytes from a point, since both give two
            // numbers.
            EXPECT_EQ(t.value.array, c.array);
            // Reaching the end at once shows that the value took exactly its own bytes, no fewer
            // and no more.
            EXPECT_EQ(tokens.next().kind, render::XlToken::Kind::End);
        }
}

TEST(PclXlTokens, AttributesOperatorsDataAndTheLanguageExit) {
    for (bool big : {false, true}) {
        // The attribute number 0x102 and the four-byte data length change with the byte order; the
        // one-byte forms do not. The text is kept apart from \x03 because a hex escape would
        // swallow the letters a, b and c as further digits.
        const std::string s = "\xF8\x89\xF9"s + (big ? "\x01\x02"s : "\x02\x01"s) + "\x41\xFB\x03" + "abc\xFA" +
                              (big ? "\x00\x00\x00\x02"s : "\x02\x00\x00\x00"s) + "de\x1B%-12345X";
        render::StreamBytes in(s);
        render::XlTokens tokens(in, big);
        struct Want {
            render::XlToken::Kind kind;
            int code;
            uint64_t length;
        } wants[] = {{render::XlToken::Kind::Attribute, 0x89, 0}, {render::XlToken::Kind::Attribute, 0x102, 0},
                     {render::XlToken::Kind::Operator, 0x41, 0},  {render::XlToken::Kind::Data, 0, 3},
                     {render::XlToken::Kind::Data, 0, 2},         {render::XlToken::Kind::Uel, 0, 0},
                     {render::XlToken::Kind::End, 0, 0}};
        for (const Want& w : wants) {
            render::XlToken t = tokens.next();
            ASSERT_EQ(t.kind, w.kind) << t.problem;
            if (w.kind == render::XlToken::Kind::Data) {
                EXPECT_EQ(t.dataLength, w.length);
                // A data token gives only the length and leaves the bytes in the stream. They must
                // be skipped before the next token is asked for, or "abc" would be read as tokens.
                in.skip(t.dataLength);
            } else {
                EXPECT_EQ(t.code, w.code);
            }
        }
    }
}

TEST(PclXlTokens, BytesThatBeginNoTokenOrAreCutOffAreDamage) {
    const std::string cases[] = {
        "\xC6\x00"s,                  // no such data type
        "\xC1\x01"s,                  // a uint16 cut off
        "\xC8\xC3\x02\x00"s,          // an array length of a signed type
        "\xC8\xC2\xFF\xFF\xFF\x7F"s,  // an array longer than any stream has
        "\xC8\xC0\x05\x01\x02"s,      // an array cut off
        "\x1B" "E"s,                  // an escape that is no language exit
        "\xFA\x01\x00"s,              // a data length cut off
        "\x07"s,
    };
    for (const std::string& s : cases) {
        render::StreamBytes in(s);
        render::XlTokens tokens(in, false);
        // Nothing valid stands before the damage in these cases, so the very first token has to
        // report it, and the message has to name the kind of stream.
        render::XlToken t = tokens.next();
        EXPECT_EQ(t.kind, render::XlToken::Kind::Damaged) << testing::PrintToString(s);
        EXPECT_NE(t.problem.find("PCL XL stream"), std::string::npos) << t.problem;
    }
}

TEST(PclXlFamily, PjlOrTheStreamHeaderTellPclXlApart) {
    // Added to the PCL XL cases as bait: the PJL line or the stream header must settle the family
    // before these bytes can suggest PCL.
    const std::string binary = "\x1B*b5W\x1B(10U"s;  // PCL-like bytes inside the binary stream
    struct Case {
        std::string stream;
        std::optional<StreamFamily> family;
    } cases[] = {
        {"\x1B%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE = PCLXL\r\n) HP-PCL XL;2;0\n" + binary, StreamFamily::PclXl},
        {"\x1B%-12345X@pjl enter language=pclxl\n" + binary, StreamFamily::PclXl},
        {"\x1B%-12345X@PJL   ENTER\tLANGUAGE =PCLXL  \r\n" + binary, StreamFamily::PclXl},
        {") HP-PCL XL;1;1;Comment\n" + binary, StreamFamily::PclXl},
        {"( HP-PCL XL;2;0\n" + binary, StreamFamily::PclXl},
        {"\x1B%-12345X( HP-PCL XL;2;0\n" + binary, StreamFamily::PclXl},
        {"\x1B%-12345X@PJL ENTER LANGUAGE = PCL\r\n\x1B" "E\x1B&l26A"s, StreamFamily::Pcl},
        {"\x1B%-12345X@PJL ENTER LANGUAGE = PCLXLX\r\n\x1B" "E\x1B&l26A"s, StreamFamily::Pcl},
        {"@PJLENTER LANGUAGE = PCLXL\r\n", std::nullopt},
        {"Text ) HP-PCL XL in a line\r\n", std::nullopt},
        // A PCL command before it decides first.
        {"\x1B*t300R\n) HP-PCL XL;2;0\n"s, StreamFamily::Pcl},
    };
    // The near misses matter as much as the matches. PCLXLX leaves an X where only blanks or the
    // line's end may follow, @PJLENTER has no blank after @PJL, and a header in the middle of a
    // line does not count.
    for (const Case& c : cases) EXPECT_EQ(render::FamilyOfStream(c.stream), c.family) << testing::PrintToString(c.stream);
    EXPECT_EQ(render::StreamFamilyNamed("pclxl"), StreamFamily::PclXl);
}

// Sizes are in units of 43200 to the inch: 8.5 x 11 inches is 367200 x 475200, and 100 mm is 100 /
// 25.4 * 43200 = 170078.7, rounded to 170079. The size can come as a media number, a media name or
// a width and height with their measure.
TEST(PclXlStream, PagesTheirSizeAndOrientation) {
    struct Case {
        Xl stream;
        int64_t width, height;
    } cases[] = {
        {Xl().session().page(2).endPage(), render::kA4.width, render::kA4.height},
        {Xl().session().page(0).endPage(), 367200, 475200},
        {Xl().session().page(2, 1).endPage(), render::kA4.height, render::kA4.width},
        {Xl().session().bytes("LETTER").attr(0x25).op(0x43).endPage(), 367200, 475200},
        {Xl().session().xy(5, 7).attr(0x2F).ub(0).attr(0x30).op(0x43).endPage(), 5 * 43200, 7 * 43200},
        {Xl(true).session().xy(100, 200).attr(0x2F).ub(1).attr(0x30).op(0x43).endPage(), 170079, 340157},
    };
    // The cases are not const because end() appends to the stream that the case holds.
    for (Case& c : cases) {
        render::Document doc = Read(c.stream.end().str());
        ASSERT_EQ(doc.pages().size(), 1u);
        EXPECT_EQ(doc.pages()[0].size.width, c.width);
        EXPECT_EQ(doc.pages()[0].size.height, c.height);
        EXPECT_TRUE(doc.problems().empty()) << doc.report();
    }
}

// A 16 x 2 picture: the first row's left half black, the second row's
// right half, 1-bit indexed with white as index 0.
std::string Picture(Xl& x, int width = 16, int height = 2) {
    // The palette's two gray bytes are white, then black, so a set bit in the image data paints a
    // black dot.
    x.ub(1).attr(0x03).ub(2).attr(0x02).bytes("\xFF\x00"s).attr(0x06).op(0x6A);
    // Source and destination sizes are equal, so at one unit to a dot each pixel becomes one dot.
    x.u16(width).attr(0x6C).u16(height).attr(0x6B).xy(width, height).attr(0x67).ub(1).attr(0x64).ub(0).attr(0x62);
    // The image is only begun here. The caller goes on with x to send the rows and end the image,
    // and can ignore the returned string.
    x.op(0xB0);
    return x.str();
}

// Each row is FF 00 or 00 FF and, except in delta rows, is filled up to 4 bytes. In run length a
// count byte n above 128 repeats the next byte 257 - n times: FE 00 gives three zeros. In the case
// across rows, FD 00 gives four, three ending the first row and one beginning the second.
TEST(PclXlStream, ImagesInEachCompressionAtTheCursor) {
    struct Case {
        const char* name;
        int mode;
        std::string data;
    } cases[] = {
        {"none", 0, "\xFF\x00\x00\x00\x00\xFF\x00\x00"s},
        {"run length", 1, "\x00\xFF\xFE\x00\x01\x00\xFF\xFF\x00"s},
        {"run length across rows", 1, "\x00\xFF\xFD\x00\x00\xFF\xFF\x00"s},
        {"delta row", 3, "\x02\x00\x00\xFF\x04\x00\x00\x00\x00\xFF"s},
    };
    for (const Case& c : cases)
        for (bool big : {false, true}) {
            std::string data = c.data;
            // The delta rows' byte counts in the stream's byte order.
            if (big && c.mode == 3) data = "\x00\x02\x00\xFF\x00\x04\x00\x00\x00\xFF"s;
            // In delta rows each row begins with its byte count and changes the row before it. The
            // second row therefore has to write 00 over the FF it inherits before it sets its own
            // second byte.
            Xl x(big);
            x.session().page().xy(40, 10).attr(0x4C).op(0x6B);
            Picture(x);
            x.u16(0).attr(0x6D).u16(2).attr(0x63).ub(c.mode).attr(0x65).op(0xB1).data(data).op(0xB2).endPage();
            render::Document doc = Read(x.end().str());
            ASSERT_EQ(doc.pages().size(), 1u) << c.name;
            const render::Page& p = doc.pages()[0];
            for (int col = 0; col < 16; ++col) {
                EXPECT_EQ(Dot(p, 300, 40 + col, 10), col < 8) << c.name << " row 0 dot " << col << (big ? " big" : "");
                EXPECT_EQ(Dot(p, 300, 40 + col, 11), col >= 8) << c.name << " row 1 dot " << col << (big ? " big" : "");
            }
            // Eight dots in each of the two rows; the total rules out dots painted beside the
            // picture.
            EXPECT_EQ(BlackDots(p), 16) << c.name;
            EXPECT_TRUE(doc.problems().empty()) << doc.report();
        }
}

TEST(PclXlStream, ImagesStretchedToTheirDestinationAndGrayThresholded) {
    Xl x;
    x.session(600).page().xy(100, 100).attr(0x4C).op(0x6B);
    // 8-bit gray, direct: black, white, black, white; drawn twice as large.
    x.ub(1).attr(0x03).op(0x6A);
    // Four pixels in one row go to 8 x 2 dots, so each pixel covers 2 x 2.
    x.u16(4).attr(0x6C).u16(1).attr(0x6B).xy(8, 2).attr(0x67).ub(0).attr(0x64).ub(2).attr(0x62).op(0xB0);
    x.u16(0).attr(0x6D).u16(1).attr(0x63).ub(0).attr(0x65).op(0xB1).data("\x00\xFF\x00\xFF"s).op(0xB2).endPage();
    render::Document doc = Read(x.end().str());
    ASSERT_EQ(doc.pages().size(), 1u);
    const render::Page& p = doc.pages()[0];
    // Columns 0 and 1 come from the first pixel, 2 and 3 from the second, hence col / 2. Two black
    // pixels of four dots each make the 8 dots in total.
    for (int row = 100; row < 102; ++row)
        for (int col = 0; col < 8; ++col) EXPECT_EQ(Dot(p, 600, 100 + col, row), (col / 2) % 2 == 0) << col;
    EXPECT_EQ(BlackDots(p), 8);
}

TEST(PclXlStream, RectanglesPathsAndTheirPaint) {
    // A filled rectangle, its frame with a 4-dot pen, a line, a white box
    // painted over black, a 50 % gray box.
    Xl x;
    x.session().page();
    // The brush is black and the pen is switched off, so only the inside is painted. The box from
    // 10,20 to 30,25 covers columns 10 to 29 and rows 20 to 24: its right and bottom edges are not
    // painted.
    x.ub(0).attr(0x09).op(0x63).ub(0).attr(0x05).op(0x79).box(10, 20, 30, 25).attr(0x42).op(0xA0);
    // Now the brush is off and the pen black, 4 units wide. The state carries over, so the frame
    // and the line below both use this pen.
    x.ub(0).attr(0x04).op(0x63).ub(0).attr(0x09).op(0x79).ub(4).attr(0x4B).op(0x7A);
    x.box(100, 100, 200, 150).attr(0x42).op(0xA0);
    // Unlike a rectangle, a line needs a path begun, a cursor to start from and an operator that
    // paints the path.
    x.op(0x85).xy(300, 300).attr(0x4C).op(0x6B).xy(400, 300).attr(0x45).op(0x9B).op(0x86);
    x.ub(0).attr(0x09).op(0x63).ub(0).attr(0x05).op(0x79).box(500, 500, 540, 540).attr(0x42).op(0xA0);
    // Only the brush changes; the pen stays off from the line above. The white box must come after
    // the black one, and must clear its dots rather than leave them.
    x.ub(255).attr(0x09).op(0x63).box(510, 510, 530, 530).attr(0x42).op(0xA0);
    x.ub(128).attr(0x09).op(0x63).box(600, 600, 664, 664).attr(0x42).op(0xA0).endPage();
    render::Document doc = Read(x.end().str());
    ASSERT_EQ(doc.pages().size(), 1u);
    const render::Page& p = doc.pages()[0];
    EXPECT_TRUE(Dot(p, 300, 10, 20) && Dot(p, 300, 29, 24));
    EXPECT_FALSE(Dot(p, 300, 30, 22) || Dot(p, 300, 20, 25) || Dot(p, 300, 9, 22));
    // The frame: the 4 dots across its edges and the dot they touch, the
    // corners whole, inside empty.
    EXPECT_TRUE(Dot(p, 300, 97, 97) && Dot(p, 300, 97, 125) && Dot(p, 300, 101, 125) && Dot(p, 300, 201, 151));
    EXPECT_FALSE(Dot(p, 300, 96, 125) || Dot(p, 300, 102, 125) || Dot(p, 300, 150, 125) || Dot(p, 300, 202, 152));
    EXPECT_TRUE(Dot(p, 300, 300, 297) && Dot(p, 300, 399, 301));
    EXPECT_FALSE(Dot(p, 300, 350, 296) || Dot(p, 300, 350, 302));
    EXPECT_TRUE(Dot(p, 300, 505, 505));
    EXPECT_FALSE(Dot(p, 300, 520, 520));
    int gray = 0;
    for (int y = 600; y < 664; ++y)
        for (int col = 600; col < 664; ++col) gray += Dot(p, 300, col, y);
    // Half of the 4096 dots are expected, give or take 128, because gray 128 of 255 is not exactly
    // one half and the pattern need not divide evenly.
    EXPECT_NEAR(gray, 64 * 64 / 2, 64 * 2);
}

TEST(PclXlStream, BezierAndEmbeddedPointsFillAShape) {
    // A triangle from embedded points (sint16) and a curve closing a
    // half disc, filled black.
    Xl x;
    x.session().page().ub(0).attr(0x09).op(0x63).ub(0).attr(0x05).op(0x79);
    // No end point is given, only a count of 2 points and their number type, so the points come
    // from the embedded data: 2 points of 2 numbers of 2 bytes make 8 bytes.
    x.op(0x85).xy(100, 100).attr(0x4C).op(0x6B).ub(2).attr(0x4D).ub(3).attr(0x50).op(0x9B);
    x.data("\xC8\x00\x64\x00\x64\x00\xC8\x00"s);  // (200, 100), (100, 200)
    x.op(0x84).op(0x86);
    // The curve runs from 300,400 to 400,400 and is highest in the middle, at y = (400 + 3 * 350 +
    // 3 * 350 + 400) / 8 = 362.5. That is why row 365 is black and row 355 white.
    x.op(0x85).xy(300, 400).attr(0x4C).op(0x6B).xy(300, 350).attr(0x51).xy(400, 350).attr(0x52).xy(400, 400);
    x.attr(0x45).op(0x93).op(0x84).op(0x86).endPage();
    render::Document doc = Read(x.end().str());
    ASSERT_EQ(doc.pages().size(), 1u);
    const render::Page& p = doc.pages()[0];
    // The triangle's slanted side is the line x + y = 300: 140 + 150 lies inside it, 160 + 160
    // outside.
    EXPECT_TRUE(Dot(p, 300, 110, 110) && Dot(p, 300, 140, 150));
    EXPECT_FALSE(Dot(p, 300, 160, 160) || Dot(p, 300, 99, 150));
    EXPECT_TRUE(Dot(p, 300, 350, 380) && Dot(p, 300, 350, 365));
    EXPECT_FALSE(Dot(p, 300, 350, 355) || Dot(p, 300, 350, 401));
}

TEST(PclXlStream, DownloadedBitmapCharactersDrawnAtTheCursor) {
    Xl x;
    x.session().page();
    const std::string header = "\x00\x00\x00\x00\xFE\x00\x00\x01" "BR\x00\x00\x00\x04\x01\x2C\x01\x2C\xFF\xFF\x00\x00\x00\x00"s;
    // The header's 24 bytes are announced by the value of attribute 0xA7, and the two have to
    // agree. The name F1 ties together the header, the character and the later choice of font.
    x.bytes("F1").attr(0xA8).ub(0).attr(0xA9).op(0x4F).u16(24).attr(0xA7).op(0x50).data(header).op(0x51);
    // An 'L' of 9 x 3 dots whose top lies 2 dots above the baseline, 1 right of the cursor.
    const std::string glyph = "\x00\x00\x00\x01\x00\x02\x00\x09\x00\x03\x80\x00\x80\x00\xFF\x80"s;
    // The 16 bytes are 10 of measurements and 3 rows of 2, as 9 dots need two bytes. The
    // measurements are high byte first although this stream is low byte first.
    x.bytes("F1").attr(0xA8).op(0x52).ub('L').attr(0xA2).u16(16).attr(0xA3).op(0x53).data(glyph).op(0x54);
    x.bytes("F1").attr(0xA8).real(12).attr(0xA6).u16(0).attr(0xAA).op(0x6F).ub(0).attr(0x09).op(0x63);
    // The second array holds one advance for each character, 0x14 = 20 units, which puts the
    // second L 20 dots to the right of the first.
    x.xy(50, 60).attr(0x4C).op(0x6B).bytes("LL").attr(0xAB).bytes("\x14\x14"s).attr(0xAF).op(0xA8).endPage();
    render::Document doc = Read(x.end().str());
    ASSERT_EQ(doc.pages().size(), 1u);
    const render::Page& p = doc.pages()[0];
    for (int shift : {0, 20}) {
        // With the cursor at 50,60 the glyph begins at column 51 and row 58, and its foot fills
        // row 60.
        EXPECT_TRUE(Dot(p, 300, 51 + shift, 58) && Dot(p, 300, 51 + shift, 59));
        for (int col = 0; col < 9; ++col) EXPECT_TRUE(Dot(p, 300, 51 + shift + col, 60)) << col;
        EXPECT_FALSE(Dot(p, 300, 52 + shift, 58) || Dot(p, 300, 51 + shift, 57) || Dot(p, 300, 50 + shift, 60));
    }
    // Each L has 1 + 1 + 9 = 11 black dots.
    EXPECT_EQ(BlackDots(p), 2 * 11);
    EXPECT_TRUE(doc.unknownCommands().empty()) << doc.report();
}

TEST(PclXlStream, UnitsOfMeasureAndPjlAroundJobs) {
    // Two jobs, each behind PJL; the second in millimetres, high byte first.
    Xl first(false, "\x1B%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE = PCLXL\r\n");
    first.session(600).page().ub(0).attr(0x09).op(0x63).ub(0).attr(0x05).op(0x79).box(600, 600, 1200, 1200).attr(0x42).op(0xA0).endPage();
    Xl second(true, "\x1B%-12345X@PJL ENTER LANGUAGE=PCLXL\r\n");
    // The session is spelled out because session() always measures in inches; here it is one unit
    // to the millimetre.
    second.xy(1, 1).attr(0x89).ub(1).attr(0x86).op(0x41).ub(0).attr(0x88).ub(0).attr(0x82).op(0x48).page();
    second.ub(0).attr(0x09).op(0x63).ub(0).attr(0x05).op(0x79).box(50, 50, 100, 100).attr(0x42).op(0xA0).endPage();
    // Both jobs are read as one stream, so the reader has to find the second header after the
    // first job's exit and take the new byte order from it.
    render::Document doc = Read(first.end().str() + second.end().str());
    ASSERT_EQ(doc.pages().size(), 2u);
    EXPECT_TRUE(Dot(doc.pages()[0], 600, 600, 600) && Dot(doc.pages()[0], 600, 1199, 1199));
    EXPECT_FALSE(Dot(doc.pages()[0], 600, 1200, 1200));
    // 50 to 100 mm, painted at 600 dots an inch: dots 1181.1 to 2362.2.
    EXPECT_TRUE(Dot(doc.pages()[1], 600, 1181, 1181) && Dot(doc.pages()[1], 600, 2361, 2361));
    EXPECT_FALSE(Dot(doc.pages()[1], 600, 1180, 1500) || Dot(doc.pages()[1], 600, 2362, 1500));
    EXPECT_TRUE(doc.problems().empty()) << doc.report();
}

TEST(PclXlStream, WhatIsNotDrawnIsNamedOnce) {
    Xl x;
    x.session().page().box(0, 0, 10, 10).attr(0x42).xy(0, 0).attr(0x45).xy(0, 0).attr(0x4F).op(0x9E);
    x.box(0, 0, 10, 10).attr(0x42).xy(0, 0).attr(0x45).xy(0, 0).attr(0x4F).op(0x9E).op(0xBC);
    // No image has been begun, so these four bytes must be passed over as data and not read as
    // tokens.
    x.ub(2).attr(0x65).op(0xB1).data("JPEG").endPage();
    render::Document doc = Read(x.end().str());
    EXPECT_EQ(doc.pages().size(), 1u);
    // An operator used twice has one entry with a count of 2; a tag without a name is listed by
    // its hex value.
    EXPECT_EQ(doc.unknownCommands().at("PCL XL Pie"), 2);
    EXPECT_EQ(doc.unknownCommands().count("PCL XL operator BCh"), 1u);
}

TEST(PclXlStream, DamagedStreamsGiveTheirPagesAndAMessage) {
    Xl good;
    good.session().page().ub(0).attr(0x09).op(0x63).box(10, 10, 20, 20).attr(0x42).op(0xA0).endPage();
    // Taken without end(), so the session is still open and a case can add more tokens to the same
    // job.
    const std::string pageOne = good.str();
    Xl image;
    image.session().page().xy(0, 0).attr(0x4C).op(0x6B);
    Picture(image, 64, 64);
    // 64 rows of 64 one-bit pixels need 64 * 8 = 512 bytes; 300 are given, which run out in the
    // 38th row.
    image.u16(0).attr(0x6D).u16(64).attr(0x63).ub(0).attr(0x65).op(0xB1).data(std::string(300, '\xFF'));
    struct Case {
        const char* name;
        std::string stream;
        std::size_t pages;
        const char* says;
    } cases[] = {
        {"a byte that begins no token", pageOne + "\x07\x43", 1, "begins no token"},
        {"cut inside a page", pageOne + Xl().page().str().substr(Xl().str().size()) + "\xC1", 2, "ends inside"},
        {"data longer than the stream", pageOne + "\x50\xFA\xFF\xFF\x00\x00"s + "abc", 1, "ends inside the data"},
        {"image data short of its rows", image.endPage().str(), 1, "data ends before its rows"},
        {"no header", "@PJL ENTER LANGUAGE = PCLXL\r\n\xC0\x01", 0, "no PCL XL stream header"},
        {"the ASCII binding", "' HP-PCL XL;2;0\nBeginSession\n", 0, "ASCII binding"},
        {"an image of no size", Xl().session().page().u16(0).attr(0x6C).u16(0).attr(0x6B).op(0xB0).endPage().str(),
         1, "size of 0 x 0"},
    };
    for (const Case& c : cases) {
        render::Document doc = Read(c.stream);
        // The stream cut inside its second page still counts 2, because a page left open is
        // finished when the job breaks off.
        EXPECT_EQ(doc.pageCount(), static_cast<int64_t>(c.pages)) << c.name;
        EXPECT_NE(doc.report().find(c.says), std::string::npos) << c.name << ": " << doc.report();
        // The box at 10,10 exists only in streams that begin with pageOne. The image cases have a
        // page without it, and the cases with no pages must not be indexed.
        if (c.pages && c.stream.compare(0, pageOne.size(), pageOne) == 0) {
            EXPECT_TRUE(Dot(doc.pages()[0], 300, 10, 10)) << c.name;
        }
    }
}

}  // namespace
