/*
 * Draws pages with cairo, as PDF or as pixels that become a PNG, a PBM or a grey raster. Both ways
 * go through DrawPage, which works in points, so the pixel path only adds a scale and a white
 * ground. PdfWriter keeps one cairo surface open from the first add to finish, while the other
 * outputs draw a single page and let everything go before they return. Failures come back as a
 * message, empty on success, except from RasterOfPage, which has none to give.
 */
#include "render/pagedrawing.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/cp437.h"

namespace render {

const char* const kTextFont = "DejaVu Sans Mono";

namespace {

// With 43200 units to the inch, one unit is 1/600 point.
constexpr double kPointsPerUnit = 72.0 / kUnitsPerInch;
// The characters' height: 12 point, the height of a line at 6 lines per inch.
constexpr double kFontPoints = 12;

struct SurfaceGone {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextGone {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceGone>;
using Context = std::unique_ptr<cairo_t, ContextGone>;

// Every drawing ends with the fonts let go: cairo's font caches and
// fontconfig's configuration are freed, and loaded again by the next one.
struct FontsReleased {
    // Both calls act on the whole process and expect cairo's objects to be gone, so an instance is
    // declared before the surfaces and contexts it outlives. Cairo goes first because its font
    // caches hold fontconfig's data.
    ~FontsReleased() {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

// The error status makes cairo put the surface into an error state, which is how a failed stream
// reaches the callers' status checks.
cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::ostream*>(closure);
    out->write(reinterpret_cast<const char*>(data), length);
    return *out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Swaps the nibbles, then the bit pairs, then single bits: B0 becomes 0B, 0E and at last 0D.
uint8_t Reversed(uint8_t b) {
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// The image's dots as a cairo A1 mask: its bits run from the lowest in
// each byte on a little-endian machine.
Surface MaskOf(const BitImage& image) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_A1, image.width, image.height));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    const bool lowFirst = std::endian::native == std::endian::little;
    for (int32_t r = 0; r < image.height; ++r) {
        const uint8_t* from = &image.bits[static_cast<std::size_t>(r) * image.stride()];
        unsigned char* to = data + static_cast<std::ptrdiff_t>(r) * stride;
        // Cairo pads its rows, so each row starts at a multiple of cairo's own stride, while only
        // the image's stride is copied.
        for (int32_t i = 0; i < image.stride(); ++i) to[i] = lowFirst ? Reversed(from[i]) : from[i];
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

void DrawImage(cairo_t* cr, const BitImage& image) {
    if (image.width <= 0 || image.height <= 0) return;
    Surface mask = MaskOf(image);
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return;
    cairo_save(cr);
    cairo_translate(cr, image.x * kPointsPerUnit, image.y * kPointsPerUnit);
    // One dot becomes 72 / dpi points, 0.4 at 180 dpi. The translation comes first, so that the
    // position in points is not scaled as well.
    cairo_scale(cr, 72.0 / image.dpiX, 72.0 / image.dpiY);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask.get());
    // Keeps the edges of the dots hard; a smoothing filter would blend neighbouring dots into
    // grey.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

std::string Utf8Of(const std::string& cp437) {
    std::string s;
    for (char c : cp437) s += platform::utf8Encode(platform::cp437Glyph(static_cast<uint8_t>(c)));
    return s;
}

// The font's advance per point of size, the same for every character.
double AdvancePerPoint(cairo_t* cr) {
    cairo_set_font_size(cr, 1);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "0", &e);
    // The fallback keeps DrawText from dividing by zero when the font reports no width.
    return e.x_advance > 0 ? e.x_advance : 0.6;
}

// The face has to be selected before AdvancePerPoint measures it, and the matrix set afterwards,
// since measuring leaves the size at 1.
void DrawText(cairo_t* cr, const TextRun& run) {
    cairo_select_font_face(cr, kTextFont, CAIRO_FONT_SLANT_NORMAL,
                           run.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    const double advance = run.advance * kPointsPerUnit;
    cairo_matrix_t m;
    // Width and height scale separately: at an advance of 7.2 points and 0.6 per point of size,
    // characters are 12 wide and 12 high; at 3.6 points they are 6 wide and still 12 high.
    cairo_matrix_init(&m, advance / AdvancePerPoint(cr), 0, 0, kFontPoints, 0, 0);
    cairo_set_font_matrix(cr, &m);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, run.x * kPointsPerUnit, run.baseline * kPointsPerUnit);
    cairo_show_text(cr, Utf8Of(run.text).c_str());
}

void DrawPage(cairo_t* cr, const Page& page) {
    for (const BitImage& image : page.images) DrawImage(cr, image);
    for (const TextRun& run : page.text) DrawText(cr, run);
}

double Points(int64_t units) { return units * kPointsPerUnit; }

// A white page at dpiX x dpiY, or null.
Surface PagePixels(const Page& page, int dpiX, int dpiY) {
    // A width of 367200 units (8.5 inches) at 300 dpi gives 2550 pixels.
    int w = static_cast<int>(std::lround(page.size.width * static_cast<double>(dpiX) / kUnitsPerInch));
    int h = static_cast<int>(std::lround(page.size.height * static_cast<double>(dpiY) / kUnitsPerInch));
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    Context cr(cairo_create(s.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    // From here on one drawing unit is a point, as in the PDF, so DrawPage serves both.
    cairo_scale(cr.get(), dpiX / 72.0, dpiY / 72.0);
    DrawPage(cr.get(), page);
    cairo_surface_flush(s.get());
    return s;
}

}  // namespace

// Members are destroyed in reverse order: the context, then the surface, then the font caches.
// Reordering them would reset cairo while its objects still live.
struct PdfWriter::Drawing {
    FontsReleased release;
    Surface surface;
    Context cr;
};

PdfWriter::PdfWriter(std::ostream& out) : out_(out) {}

PdfWriter::~PdfWriter() = default;

// The output stream's address is handed to cairo, so the stream must outlive the writer.
void PdfWriter::add(const Page& page) {
    if (!drawing_) {
        drawing_ = std::make_unique<Drawing>();
        drawing_->surface.reset(cairo_pdf_surface_create_for_stream(WriteToStream, &out_, Points(page.size.width),
                                                                    Points(page.size.height)));
        drawing_->cr.reset(cairo_create(drawing_->surface.get()));
    }
    // Cairo takes a new size only before anything is drawn on the current page, so this precedes
    // DrawPage and lets pages differ in size.
    cairo_pdf_surface_set_size(drawing_->surface.get(), Points(page.size.width), Points(page.size.height));
    DrawPage(drawing_->cr.get(), page);
    cairo_show_page(drawing_->cr.get());
}

std::string PdfWriter::finish() {
    // With no page added, one default page is drawn so that there is a document to finish.
    if (!drawing_) add(Page());
    drawing_->cr.reset();
    // Finishing writes out the rest of the PDF, so the status is read after it and before the
    // surface is dropped; earlier, late write errors would be missed.
    cairo_surface_finish(drawing_->surface.get());
    cairo_status_t status = cairo_surface_status(drawing_->surface.get());
    drawing_.reset();
    if (status != CAIRO_STATUS_SUCCESS)
        return std::string("the PDF cannot be written (") + cairo_status_to_string(status) + ")";
    return {};
}

std::string WritePdf(const std::vector<Page>& pages, std::ostream& out) {
    PdfWriter pdf(out);
    for (const Page& page : pages) pdf.add(page);
    return pdf.finish();
}

std::string WritePng(const Page& page, int dpiX, int dpiY, std::ostream& out) {
    FontsReleased release;
    Surface s = PagePixels(page, dpiX, dpiY);
    if (!s) return "there is not enough memory for the picture";
    cairo_status_t status = cairo_surface_write_to_png_stream(s.get(), WriteToStream, &out);
    if (status != CAIRO_STATUS_SUCCESS)
        return std::string("the PNG cannot be written (") + cairo_status_to_string(status) + ")";
    return {};
}

std::string WritePbm(const Page& page, int dpiX, int dpiY, std::ostream& out) {
    FontsReleased release;
    Surface s = PagePixels(page, dpiX, dpiY);
    if (!s) return "there is not enough memory for the picture";
    const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    out << "P4\n" << w << ' ' << h << '\n';
    std::string row(static_cast<std::size_t>(w + 7) / 8, '\0');
    for (int y = 0; y < h; ++y) {
        // The loop below only sets bits, so black dots of the row before would otherwise remain.
        std::fill(row.begin(), row.end(), '\0');
        for (int x = 0; x < w; ++x) {
            uint32_t px;
            std::memcpy(&px, data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, 4);
            // A pixel is black when its mean is below 128: grey 127 sums to 381, under 384, and
            // 128 does not. Pixel 10 sets bit 0x20 of byte 1, as PBM has the leftmost pixel in the
            // high bit and 1 for black.
            if ((px >> 16 & 0xFF) + (px >> 8 & 0xFF) + (px & 0xFF) < 3 * 128) row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    // A stream's failure state stays set, so this one check covers all the writes above.
    return out ? "" : "the PBM cannot be written";
}

PageRaster RasterOfPage(const Page& page, int dpiX, int dpiY) {
    FontsReleased release;
    PageRaster r;
    Surface s = PagePixels(page, dpiX, dpiY);
    // Without a surface the caller gets the raster as constructed, with no message.
    if (!s) return r;
    r.width = cairo_image_surface_get_width(s.get());
    r.height = cairo_image_surface_get_height(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    r.grey.resize(static_cast<std::size_t>(r.width) * r.height);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            uint32_t px;
            std::memcpy(&px, data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, 4);
            // The mean of the three colours, rounded down: 0 is black and 255 white.
            r.grey[static_cast<std::size_t>(y) * r.width + x] =
                static_cast<uint8_t>(((px >> 16 & 0xFF) + (px >> 8 & 0xFF) + (px & 0xFF)) / 3);
        }
    return r;
}

}  // namespace render
