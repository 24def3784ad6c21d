#include "render/streamfamily.h"

#include "render/dotmatrixstream.h"
#include "render/pclstream.h"

namespace render {

std::optional<StreamFamily> StreamFamilyNamed(std::string_view name) {
    if (name == "escp") return StreamFamily::Escp;
    if (name == "ibm") return StreamFamily::Ibm;
    if (name == "pcl") return StreamFamily::Pcl;
    return std::nullopt;
}

// The first command that only one family has decides: graphics data can
// hold any bytes, but it always comes after the command that announces it.
std::optional<StreamFamily> FamilyOfStream(std::string_view bytes) {
    for (std::size_t i = 0; i + 2 < bytes.size(); ++i) {
        if (bytes[i] != 0x1B) continue;
        const int c = static_cast<uint8_t>(bytes[i + 1]), d = static_cast<uint8_t>(bytes[i + 2]);
        // PCL: a parameterised sequence whose group is a lower case letter
        // (ESC * b, ESC & l, ESC ( s) or a symbol set (ESC ( 1 0 U); the
        // dot-matrix languages follow ESC *, ESC & and ESC ( with binary bytes.
        bool pclGroup = d >= 0x60 && d <= 0x7E;
        if ((c == '*' || c == '&' || c == '(' || c == ')') && (pclGroup || (c == '(' && d >= '0' && d <= '9')))
            return StreamFamily::Pcl;
        if ((c == '*' && d <= 40) || (c == 't' && d <= 3)) return StreamFamily::Escp;
        if (c == 'Z') return StreamFamily::Ibm;
    }
    return std::nullopt;
}

Document ReadPrinterStream(std::string_view bytes, StreamFamily family) {
    Document doc;
    if (family == StreamFamily::Pcl) ReadPclStream(bytes, doc);
    else ReadDotMatrixStream(bytes, family == StreamFamily::Ibm, doc);
    return doc;
}

}  // namespace render
