// Drawing pages with cairo: a PDF of all pages, a PNG or PBM of one, or
// the pixels of one in memory. Text is drawn as text in a monospaced font
// (found through fontconfig), scaled across so that every character takes
// its pitch; bit images are drawn as images at their own resolution.
#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "render/pagemodel.h"

namespace render {

// The font family asked of fontconfig.
extern const char* const kTextFont;

// A PDF written page by page: each page is drawn and goes out as it is
// added, so that only the page being drawn is held.
class PdfWriter {
public:
    explicit PdfWriter(std::ostream& out);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;
    void add(const Page& page);
    // Ends the PDF (at least one page: a document without pages gives one
    // blank A4 sheet). Returns an empty text, or what went wrong.
    std::string finish();

private:
    struct Drawing;
    std::ostream& out_;
    std::unique_ptr<Drawing> drawing_;
};

// Writes the pages as a PDF, as PdfWriter does.
std::string WritePdf(const std::vector<Page>& pages, std::ostream& out);

// Writes the page as a PNG of dpiX x dpiY dots per inch.
std::string WritePng(const Page& page, int dpiX, int dpiY, std::ostream& out);

// Writes the page as a raw PBM (P4) of dpiX x dpiY dots per inch: a pixel
// darker than middle grey is black. Pages written one after the other make
// the multi-image files that netpbm reads.
std::string WritePbm(const Page& page, int dpiX, int dpiY, std::ostream& out);

// The page's pixels at dpiX x dpiY, one byte each: 0 black to 255 white.
struct PageRaster {
    int width = 0, height = 0;
    std::vector<uint8_t> grey;
    uint8_t at(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x]; }
};
PageRaster RasterOfPage(const Page& page, int dpiX, int dpiY);

}  // namespace render
