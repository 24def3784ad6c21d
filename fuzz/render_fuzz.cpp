// Fuzz target of the printer stream renderer: the input is a printer
// stream, read into pages as each of the three printer families prints it,
// and the family is told from it; the pages' images are checked to be as
// large as their bits. No drawing: cairo is not under test here.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "render/streamfamily.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)render::FamilyOfStream(bytes);
    for (render::StreamFamily f : {render::StreamFamily::Escp, render::StreamFamily::Ibm, render::StreamFamily::Pcl}) {
        render::Document doc = render::ReadPrinterStream(bytes, f);
        for (const render::Page& page : doc.pages())
            for (const render::BitImage& image : page.images)
                if (image.bits.size() != static_cast<std::size_t>(image.stride()) * image.height || image.x < 0 ||
                    image.x + static_cast<int64_t>(image.width) * render::UnitsOf(image.dpiX) > page.size.width)
                    std::abort();
        (void)doc.report();
    }
    return 0;
}
