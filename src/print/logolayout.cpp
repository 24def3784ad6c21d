#include "print/logolayout.h"

#include <algorithm>
#include <cmath>

#include "print/pcxreader.h"

using namespace std::string_view_literals;

namespace {

constexpr std::string_view kPcl150 = "\x1B*t150R\x1B*r0A\x1B&l1E"sv;
constexpr std::string_view kPcl300 = "\x1B*t300R\x1B*r0A\x1B&l1E"sv;
constexpr std::string_view kEsc3of24 = "\x1B\x33\x18"sv;
constexpr std::string_view kEsc3of25 = "\x1B\x33\x19"sv;

// The step after which one pixel (or row) is added or dropped, in
// thousandths: round(1000 x source / |target - source|). Equal sizes or a
// source of 0 copy one to one; a step that rounds to 0 (more than 2000
// times the size) becomes 1, the largest stretch it can express.
uint32_t ScaleStep(int64_t source, int64_t target) {
    if (source == 0 || target == source) return kOneToOne;
    int64_t diff = target > source ? target - source : source - target;
    return static_cast<uint32_t>(std::max<int64_t>(1, RoundedRatio(1000 * source, diff)));
}

}  // namespace

int64_t RoundedRatio(int64_t num, int64_t den) { return (2 * num + den) / (2 * den); }

GraphicsModeInfo GraphicsModeOf(uint8_t graphicsMode, uint8_t ibmVariant) {
    switch (graphicsMode) {
    case 0: return {OutputKind::PclRows, kPcl150, 1176, 1600, 0};
    case 1: return {OutputKind::PclRows, kPcl300, 2352, 3272, 0};
    case 2: return {OutputKind::EightPinBands, ibmVariant == 1 ? kEsc3of25 : kEsc3of24, 1880, 680, 0};
    case 3: return {OutputKind::TwentyFourPinBands, kEsc3of24, 2880, 2040, 40};
    case 4: return {OutputKind::TwentyFourPinBands, kEsc3of24, 1440, 2040, 39};
    default: return {OutputKind::None, {}, 0, 0, 0};
    }
}

bool PictureWindowUsable(const PcxHeader& h) {
    return h.xMax.get() >= h.xMin.get() && h.yMax.get() >= h.yMin.get() && h.bytesPerLine.get() > 0;
}

LogoLayout ComputeLogoLayout(const GraphicsModeInfo& mode, const PcxHeader& h, int16_t xPercent, int16_t yPercent) {
    LogoLayout l;
    l.pw = h.xMax.get() - h.xMin.get();
    l.ph = h.yMax.get() - h.yMin.get();
    double sx = xPercent / 100.0, sy = yPercent / 100.0;
    // A width beyond the row buffer is narrowed to it: the whole picture
    // still prints, less wide than asked.
    int64_t tw = std::llround(sx * mode.fullWidth);
    l.targetWidth = static_cast<int32_t>(std::clamp<int64_t>(tw, 0, kMaxTargetWidth));
    l.bytesPerRow = l.targetWidth / 8;
    int64_t h0 = std::llround(sy * mode.fullHeight);
    l.heightGiven = h0 > 0;
    int64_t th = h0 <= 0 ? 0 : RoundedRatio(h0 * l.ph, kFullHeightRows);
    l.targetHeight = static_cast<int32_t>(std::min<int64_t>(th, kMaxTargetHeight));
    l.stretch = l.targetWidth > l.pw;
    l.repeatRows = l.targetHeight > l.ph;
    l.horizontalStep = ScaleStep(l.pw, l.targetWidth);
    l.verticalStep = ScaleStep(l.ph, l.targetHeight);
    // Centres a picture of x % of an 80-column line; wider ones start at the margin.
    long offset = std::lround(40 - 0.4 * xPercent);
    l.leftOffset = static_cast<uint8_t>(std::clamp<long>(offset, 0, 40));
    return l;
}
