// zettutil render on streams that are no printing of letters: a stream of
// empty pages and one larger than any such printing are refused with a
// message before anything is written; a stream from standard input is
// read as one from a file.
#include "app/zettutilrender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "testenv.h"

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

Outcome Render(const std::string& stream, std::vector<std::string> args = {}) {
    std::istringstream in(stream);
    std::ostringstream out, err;
    int code = RenderStream(args, in, out, err);
    return {code, out.str(), err.str()};
}

long PdfPages(const std::string& pdf) {
    static const std::regex page("/Type /Page[^s]");
    return std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator());
}

TEST(ZettutilRender, AStreamOfEmptyPagesIsRefused) {
    // 1 MB of form feeds once made a PDF of a million sheets.
    Outcome r = Render(std::string(1 << 20, '\f'), {"--from", "escp"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err,
              "zettutil: the stream makes 1048576 empty pages (more than 1000, and more than pages with print): not "
              "rendered\n");
    EXPECT_EQ(r.out, "");

    r = Render(std::string(1001, '\f'), {"--from", "pcl", "--to", "png"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("makes 1001 empty pages"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(ZettutilRender, EmptyPagesBesideAsManyWithPrintAreDrawn) {
    std::string letters;
    for (int i = 0; i < 1100; ++i) letters += "Brief " + std::to_string(i) + "\f\f";
    Outcome r = Render(letters, {"--from", "escp"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(PdfPages(r.out), 2200);

    r = Render(std::string(1000, '\f'));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(PdfPages(r.out), 1000);
}

TEST(ZettutilRender, AFileLargerThanAnyPrintingIsRefusedUnread) {
    TempProgramDir dir;
    dir.write("huge.prn", "Brief\f");
    std::filesystem::resize_file(dir.file("huge.prn"), (uint64_t{256} << 20) + 1);  // sparse: no disk taken
    Outcome r = Render("", {dir.file("huge.prn")});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "zettutil: " + dir.file("huge.prn") +
                         " holds more than 256 MB, more than a printer stream of letters: not rendered\n");
    EXPECT_EQ(r.out, "");
}

TEST(ZettutilRender, StandardInputAndAFileGiveTheSamePages) {
    TempProgramDir dir;
    const std::string stream = "\x1B(10UErste Seite\r\n\fZweite Seite\r\n\f";
    dir.write("brief.prn", stream);
    Outcome piped = Render(stream), file = Render("", {dir.file("brief.prn")});
    ASSERT_EQ(piped.code, 0) << piped.err;
    ASSERT_EQ(file.code, 0) << file.err;
    EXPECT_EQ(PdfPages(piped.out), 2);
    EXPECT_EQ(PdfPages(file.out), 2);
    EXPECT_EQ(Render("").err, "zettutil: the stream is empty: nothing to print\n");
}

}  // namespace

namespace {

// The pictures of a multi-image raw PBM: width, height and rows.
struct Pbm {
    int width = 0, height = 0;
    std::string bits;
    bool black(int x, int y) const { return bits[y * ((width + 7) / 8) + x / 8] >> (7 - x % 8) & 1; }
};

std::vector<Pbm> PbmPages(const std::string& file) {
    std::vector<Pbm> pages;
    std::istringstream in(file);
    std::string magic;
    while (in >> magic && magic == "P4") {
        Pbm p;
        in >> p.width >> p.height;
        in.get();
        p.bits.resize(static_cast<std::size_t>((p.width + 7) / 8) * p.height);
        if (!in.read(p.bits.data(), static_cast<std::streamsize>(p.bits.size()))) break;
        pages.push_back(std::move(p));
    }
    return pages;
}

}  // namespace

TEST(ZettutilRender, APbmHoldsEveryPageAtTheDotsAskedFor) {
    // ESC * 0: 60 dots per inch across, 8 pins of 1/72 inch; the head
    // starts 1/6 inch in and down. One column of all eight pins on page
    // two, none on page one.
    Outcome r = Render(std::string("Seite 1\f\x1B*\x00\x01\x00\xFF\f", 14), {"--from", "escp", "--to", "pbm", "--dpi", "60x72"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<Pbm> pages = PbmPages(r.out);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].width, 496);  // 210 mm at 60 dpi
    EXPECT_EQ(pages[1].height, 842);  // 297 mm at 72 dpi
    int black = 0;
    for (int y = 0; y < pages[1].height; ++y)
        for (int x = 0; x < pages[1].width; ++x) black += pages[1].black(x, y);
    EXPECT_EQ(black, 8);
    for (int y = 12; y < 20; ++y) EXPECT_TRUE(pages[1].black(10, y)) << y;

    r = Render("", {"--to", "pbm"});
    EXPECT_EQ(r.code, 2);
}
