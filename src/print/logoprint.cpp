#include "print/logoprint.h"

#include "print/logolayout.h"
#include "print/logoraster.h"
#include "print/pcxreader.h"

namespace {

// Puts the scaled rows out in the mode's printer language.
class RowOutput {
public:
    RowOutput(LogoBytes& out, const GraphicsModeInfo& mode, const LogoLayout& layout, bool ibmVariant)
        : out_(out),
          mode_(mode),
          layout_(layout),
          ibm_(ibmVariant),
          band_(mode.kind == OutputKind::EightPinBands ? 8 : 24) {}

    void put(const uint8_t* row) {
        int b = layout_.bytesPerRow;
        switch (mode_.kind) {
        case OutputKind::PclRows: SendPclRow(out_, row, b, layout_.leftOffset); break;
        case OutputKind::EightPinBands:
        case OutputKind::TwentyFourPinBands:
            if (band_.add(row, b)) sendBand();
            break;
        case OutputKind::None: break;
        }
    }
    // The last rows of a picture that do not fill a band print as a band
    // whose missing rows are white.
    void finish() {
        if (band_.rows() > 0 && !out_.ended()) sendBand();
    }
    bool ended() const { return out_.ended(); }

private:
    void sendBand() {
        if (mode_.kind == OutputKind::EightPinBands)
            band_.sendEightPin(out_, layout_.bytesPerRow, layout_.leftOffset, ibm_);
        else band_.sendTwentyFourPin(out_, layout_.bytesPerRow, layout_.leftOffset, mode_.bitImageMode);
    }
    LogoBytes& out_;
    const GraphicsModeInfo& mode_;
    const LogoLayout& layout_;
    bool ibm_;
    Band band_;
};

// Decodes one picture row into the reader's scan line and whitens what the
// row did not fill of the b printed bytes (a row shorter than the picture's
// width). Returns the row.
const uint8_t* DecodeRow(LogoReader& reader, const LogoLayout& l) {
    int dots = l.stretch ? reader.stretchRow(l.horizontalStep) : reader.shrinkRow(l.horizontalStep);
    uint8_t* row = reader.scanLine();
    for (int i = (dots + 7) / 8; i < l.bytesPerRow; ++i) row[i] = 0xFF;
    return row;
}

void PrintRows(LogoReader& reader, const LogoLayout& l, RowOutput& out) {
    uint32_t a = 0;
    for (int32_t row = 0; row <= l.ph; ++row) {
        a += 1000;
        if (!l.repeatRows && a > l.verticalStep) {
            a -= l.verticalStep;
            reader.skipRow();
        } else {
            const uint8_t* decoded = DecodeRow(reader, l);
            out.put(decoded);
            if (l.repeatRows)
                while (a > l.verticalStep && !out.ended()) {
                    a -= l.verticalStep;
                    out.put(decoded);
                }
        }
        if (out.ended()) return;
    }
    out.finish();
}

// How the logo ended once its bytes are handed on.
LogoResult Ended(LogoBytes& bytes, LogoResult::End otherwise, platform::Status why = {}) {
    if (const platform::Status& s = bytes.flush(); !s.isOk()) return {LogoResult::End::WriteFailed, s};
    if (bytes.stopped()) return {LogoResult::End::Stopped, {}};
    return {otherwise, std::move(why)};
}

}  // namespace

LogoResult LogoPrint(std::string_view name, int16_t xPercent, int16_t yPercent, const LogoSettings& settings,
                     platform::ByteSink& sink, const LogoStopHook& stop) {
    using End = LogoResult::End;
    GraphicsModeInfo mode = GraphicsModeOf(settings.graphicsMode, settings.ibmVariant);
    if (mode.kind == OutputKind::None) return {End::NoGraphics, {}};
    LogoBytes bytes(sink, stop);
    bytes.put(mode.setup);

    name = name.substr(0, 255);
    PcxHeader header;
    platform::Status read;
    if (int16_t r = ReadPcxHeader(name, header); r != 0 || !PictureWindowUsable(header)) {
        if (r > 0) read = platform::Status::error(static_cast<uint16_t>(r), name);
        return Ended(bytes, End::Unreadable, read);
    }
    LogoLayout layout = ComputeLogoLayout(mode, header, xPercent, yPercent);
    if (!layout.printable()) return Ended(bytes, End::Unreadable);

    LogoReader reader;
    if (!reader.openBody(name, header)) return Ended(bytes, End::Unreadable);
    RowOutput out(bytes, mode, layout, settings.ibmVariant == 1);
    PrintRows(reader, layout, out);
    reader.close();
    return Ended(bytes, End::Printed);
}
