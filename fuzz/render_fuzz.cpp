// Fuzz target of the printer stream renderer: the input is a printer
// stream, read into pages as each printer family prints it (the program's
// three and PCL XL), and the family is told from it; the pages' images are
// checked to be as large as their bits. The stream is read a second time from a seekable
// stream in small pieces, as zettutil render reads a file, and must give
// the same pages. No drawing: cairo is not under test here.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "render/streamfamily.h"

namespace {

bool SamePage(const render::Page& a, const render::Page& b) {
    if (a.text.size() != b.text.size() || a.images.size() != b.images.size()) return false;
    for (std::size_t i = 0; i < a.text.size(); ++i)
        if (a.text[i].text != b.text[i].text || a.text[i].x != b.text[i].x || a.text[i].baseline != b.text[i].baseline)
            return false;
    for (std::size_t i = 0; i < a.images.size(); ++i)
        if (a.images[i].bits != b.images[i].bits || a.images[i].x != b.images[i].x || a.images[i].y != b.images[i].y)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto family = render::FamilyOfStream(bytes);
    const std::size_t piece = 1 + size % 5;
    std::istringstream in{std::string(bytes)};
    if (render::FamilyOfStream({{}, &in, piece}) != family) std::abort();
    for (render::StreamFamily f : {render::StreamFamily::Escp, render::StreamFamily::Ibm, render::StreamFamily::Pcl,
                               render::StreamFamily::PclXl}) {
        render::Document doc = render::ReadPrinterStream(bytes, f);
        for (const render::Page& page : doc.pages())
            for (const render::BitImage& image : page.images)
                if (image.bits.size() != static_cast<std::size_t>(image.stride()) * image.height || image.x < 0 ||
                    image.x + static_cast<int64_t>(image.width) * render::UnitsOf(image.dpiX) > page.size.width)
                    std::abort();
        std::size_t next = 0;
        bool same = true;
        render::Document pieces([&](render::Page&& p) {
            same = same && next < doc.pages().size() && SamePage(doc.pages()[next], p);
            ++next;
        });
        render::ReadPrinterStream({{}, &in, piece}, f, pieces);
        if (!same || next != doc.pages().size() || pieces.report() != doc.report() ||
            pieces.emptyPages() != doc.emptyPages())
            std::abort();
    }
    return 0;
}
