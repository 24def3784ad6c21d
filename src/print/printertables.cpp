#include "print/printertables.h"

#include <string>

#include "runtime/catalogue.h"

using namespace std::string_view_literals;

// ESC t 1 (graphics character table) and ESC 6 (codes 128 to 159
// printable) for Epson; ESC 6 alone for compatibles and the Proprinter;
// ESC ( 1 0 U (PC-8 symbol set) for PCL printers.
const PrinterType PrinterTypeList[6] = {
    {"Epson FX", 0, "\x1B\x74\x01\x1B\x36"sv}, {"Epson LQ", 0, "\x1B\x74\x01\x1B\x36"sv}, {"", 996, "\x1B\x36"sv},
    {"IBM Proprinter", 0, "\x1B\x36"sv},       {"Laserjet/Deskjet", 0, "\x1B(10U"sv},     {"", 995, ""sv},
};

const GraphicsModeEntry GraphicsModeList[6] = {
    {0, 0},  // PCL raster, 150 dpi
    {1, 0},  // PCL raster, 300 dpi
    {2, 0},  // 8-pin, ESC * 3
    {2, 1},  // 8-pin, ESC Z
    {4, 0},  // 24-pin, ESC * 39
    {3, 0},  // 24-pin, ESC * 40
};

void ApplyPrinterType(ConfigRecordLayout& config, int item) {
    if (item < 1 || item > 6) return;
    const PrinterType& type = PrinterTypeList[item - 1];
    config.InitString = type.initString;
    config.PrinterName = type.name.empty() ? Message(type.nameMessage) : std::string(type.name);
}

void ApplyGraphicsMode(ConfigRecordLayout& config, int item) {
    config.IbmVariant = 0;
    if (item < 1 || item > 6) {
        config.GraphicsMode = kNoLogoGraphics;
        return;
    }
    config.GraphicsMode = GraphicsModeList[item - 1].graphicsMode;
    config.IbmVariant = GraphicsModeList[item - 1].ibmVariant;
}

void ApplyPort(ConfigRecordLayout& config, int item) {
    if (item < 1 || item > kPortCount) {
        config.GraphicsMode = kNoLogoGraphics;
        return;
    }
    config.BiosPrinter = static_cast<uint8_t>(item - 1);
    config.PortName = "LPT" + std::to_string(item);
}
