// The sizes and steps of one logo print: the graphics mode table and what
// the two percentages and the picture header make of it. Pure computation.
#pragma once
#include <cstdint>
#include <string_view>

#include "print/pcxheader.h"

enum class OutputKind : uint8_t { None, PclRows, EightPinBands, TwentyFourPinBands };

struct GraphicsModeInfo {
    OutputKind kind;
    std::string_view setup;  // sent before the picture
    int32_t fullWidth, fullHeight;
    uint8_t bitImageMode;  // ESC * m of the 24-pin bands
};

// The row of the mode table for GraphicsMode and IbmVariant; a mode beyond
// 5 prints nothing, like 5.
GraphicsModeInfo GraphicsModeOf(uint8_t graphicsMode, uint8_t ibmVariant);

// The picture header's window is usable for printing: Xmax >= Xmin,
// Ymax >= Ymin and at least one byte per line.
bool PictureWindowUsable(const PcxHeader& h);

struct LogoLayout {
    int32_t pw = 0, ph = 0;       // Xmax - Xmin, Ymax - Ymin
    int32_t targetWidth = 0;      // tw, at most 3600 dots
    int32_t bytesPerRow = 0;      // b = tw div 8
    int32_t targetHeight = 0;     // th, at most 32767 rows
    bool stretch = false;         // tw > pw
    bool repeatRows = false;      // th > ph
    uint32_t horizontalStep = 0;  // kOneToOne when the row is copied
    uint32_t verticalStep = 0;    // kOneToOne when every row prints once
    uint8_t leftOffset = 0;       // L, character columns
    bool heightGiven = false;     // a positive y percentage
    // Something to print: at least one byte per row and a positive height.
    bool printable() const { return bytesPerRow > 0 && heightGiven; }
};

constexpr int32_t kMaxTargetWidth = 3600;
constexpr int32_t kMaxTargetHeight = 32767;
// The picture height in rows that fills the full height at 100 %.
constexpr int32_t kFullHeightRows = 2354;

// Round to the nearest integer, halves away from zero, for non-negative
// numerator and positive denominator.
int64_t RoundedRatio(int64_t num, int64_t den);
LogoLayout ComputeLogoLayout(const GraphicsModeInfo& mode, const PcxHeader& h, int16_t xPercent, int16_t yPercent);
