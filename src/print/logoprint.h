// Logo raster output: prints a monochrome PCX picture at the current print
// position, scaled by two percentages, in the printer language of the
// graphics mode, into a byte sink (the printer's graphics path).
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/bytesink.h"
#include "platform/status.h"

// The settings a logo is printed with: GraphicsMode (0 to 4 print, 5 and
// above print nothing) and IbmVariant (1: IBM Proprinter bands in mode 2).
struct LogoSettings {
    uint8_t graphicsMode = 5;
    uint8_t ibmVariant = 0;
};

// How a logo print ended.
struct LogoResult {
    enum class End : uint8_t {
        Printed,      // the picture was sent whole
        NoGraphics,   // a graphics mode without graphics: nothing was sent
        Unreadable,   // only the set-up was sent: the picture cannot be read,
                      // is no picture the reader takes, or has no size to print
        Stopped,      // stop asked for it; the bytes up to then were sent
        WriteFailed,  // the sink took no more
    };
    End end = End::Printed;
    // Unreadable: the file's status when it could not be read (ok for a
    // picture it could read but not take); WriteFailed: the failed write.
    platform::Status status;
    bool stopped() const { return end == End::Stopped; }
};

// Asked after every byte of a logo; true stops it after that byte (the
// user pressed Esc). Empty: never.
using LogoStopHook = std::function<bool()>;

// name is the picture's path (at most 255 characters). The bytes go to out
// in blocks; a stopped logo leaves its last row or band incomplete.
LogoResult LogoPrint(std::string_view name, int16_t xPercent, int16_t yPercent, const LogoSettings& settings,
                     platform::ByteSink& out, const LogoStopHook& stop = {});
