// The pages a printer stream describes: text runs and dot images placed on
// sheets of paper, and what the reader of the stream could not use.
// Lengths are in units of 1/43200 inch, so that every step a printer
// language uses (1/60 to 1/1440 and 1/3600 inch, 1/216 inch line feeds,
// decipoints, PCL's units of measure from 96 to 7200 that divide it) is a
// whole number of units and images line up exactly.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace render {

constexpr int64_t kUnitsPerInch = 43200;

// Units of one step of 1/perInch inch.
constexpr int64_t UnitsOf(int64_t perInch) { return kUnitsPerInch / perInch; }

struct PageSize {
    int64_t width, height;
};
// 210 x 297 mm.
constexpr PageSize kA4 = {357165, 505134};

// Characters of one line printed one after the other at the same pitch.
struct TextRun {
    int64_t x = 0, baseline = 0;
    int64_t advance = 0;  // units per character
    bool bold = false;
    std::string text;  // code page 437
};

// Dots at one resolution; row after row of (width + 7) / 8 bytes, the
// leftmost dot in bit 7, a set bit is a printed (black) dot.
struct BitImage {
    int64_t x = 0, y = 0;  // top left corner
    int32_t dpiX = 0, dpiY = 0;
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bits;
    int32_t stride() const { return (width + 7) / 8; }
    bool dot(int32_t col, int32_t row) const {
        return (bits[static_cast<std::size_t>(row) * stride() + col / 8] >> (7 - col % 8)) & 1;
    }
    int64_t bottom() const { return y + static_cast<int64_t>(height) * UnitsOf(dpiY); }
};

struct Page {
    PageSize size = kA4;
    std::vector<TextRun> text;
    std::vector<BitImage> images;
    // Nothing is printed on it: no dot, no character but blanks.
    bool empty() const;
};

// The pages in the making. A page begins with the first thing put on it or
// with a form feed; a form feed ends it. What falls outside the sheet is
// dropped, as the printer cannot print there.
class Document {
public:
    // Keeps every page (pages()).
    Document() = default;
    // Hands each page to sink as soon as it is finished and keeps none, so
    // that a stream of any length holds one page at a time.
    using PageSink = std::function<void(Page&&)>;
    explicit Document(PageSink sink) : sink_(std::move(sink)) {}

    // The page being printed, begun if none is.
    Page& page();
    bool pageBegun() const { return open_; }
    // Ends the page (a form feed): the next output goes on a new sheet.
    void endPage();
    // The stream has ended: a page still being printed is finished.
    void finish();
    // The pages finished so far, and how many of them are empty.
    int64_t pageCount() const { return pageCount_; }
    int64_t emptyPages() const { return emptyPages_; }
    // The size of the sheets from the next page on.
    void setPageSize(PageSize size) { size_ = size; }
    PageSize pageSize() const { return size_; }

    // One character c (code page 437) with its left edge at x.
    void putChar(int64_t x, int64_t baseline, int64_t advance, bool bold, uint8_t c);
    // rows rows of width dots (rows of (width + 7) / 8 bytes) with their top
    // left corner at x, y. Rows that continue an image directly below its
    // last row, at its left edge and resolution, become part of it.
    void putImageRows(int64_t x, int64_t y, int32_t dpiX, int32_t dpiY, int32_t width, int32_t rows,
                      const uint8_t* bits);

    // A command the reader does not know and skipped, by its name (e.g. "ESC q").
    void unknownCommand(const std::string& name) { ++unknown_[name]; }
    // A fault of the stream itself (cut short, damaged); each text once.
    void problem(const std::string& text);

    // The pages kept (none with a sink).
    const std::vector<Page>& pages() const { return pages_; }
    const std::map<std::string, int>& unknownCommands() const { return unknown_; }
    const std::vector<std::string>& problems() const { return problems_; }
    // The lines for standard error: the problems, then one line counting
    // the unknown commands. Empty when there is nothing to say.
    std::string report() const;

private:
    PageSink sink_;
    std::vector<Page> pages_;
    Page current_;
    int64_t pageCount_ = 0, emptyPages_ = 0;
    bool open_ = false;
    PageSize size_ = kA4;
    std::map<std::string, int> unknown_;
    std::vector<std::string> problems_;
};

}  // namespace render
