// The three choices behind F2 of the settings dialog: printer type (model
// name and initialisation bytes), graphics mode for logos, and parallel
// port. Each applies the item number chosen in its pick list (1 upwards)
// to a configuration record.
#pragma once
#include <string_view>

#include "config/configfile.h"

struct PrinterType {
    std::string_view name;  // empty: the name is catalogue message nameMessage
    int nameMessage;
    std::string_view initString;
};

struct GraphicsModeEntry {
    uint8_t graphicsMode;
    uint8_t ibmVariant;
};

// Items 1 to 6 of the printer type list.
extern const PrinterType PrinterTypeList[6];
// Items 1 to 6 of the graphics mode list; every other item means no logo.
extern const GraphicsModeEntry GraphicsModeList[6];
constexpr uint8_t kNoLogoGraphics = 5;
// Items 1 to 3 of the port list: LPT1 to LPT3.
constexpr int kPortCount = 3;

// Sets PrinterName and InitString; an item outside the table changes nothing.
void ApplyPrinterType(ConfigRecordLayout& config, int item);
// Sets GraphicsMode and IbmVariant (0 unless the table says 1).
void ApplyGraphicsMode(ConfigRecordLayout& config, int item);
// Sets BiosPrinter and PortName for items 1 to 3; any other item leaves the
// port as it is and switches logo printing off.
void ApplyPort(ConfigRecordLayout& config, int item);
