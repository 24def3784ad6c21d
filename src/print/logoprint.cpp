#include "print/logoprint.h"

#include "config/configfile.h"
#include "print/logolayout.h"
#include "print/logoraster.h"
#include "print/pcxreader.h"
#include "print/printer.h"

namespace {

// Puts the scaled rows out in the mode's printer language.
class RowOutput {
public:
    RowOutput(const GraphicsModeInfo& mode, const LogoLayout& layout, bool ibmVariant)
        : mode_(mode), layout_(layout), ibm_(ibmVariant), band_(mode.kind == OutputKind::EightPinBands ? 8 : 24) {}

    void put(const uint8_t* row) {
        int b = layout_.bytesPerRow;
        switch (mode_.kind) {
        case OutputKind::PclRows: SendPclRow(row, b, layout_.leftOffset); break;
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
        if (band_.rows() > 0 && !PrintAborted) sendBand();
    }

private:
    void sendBand() {
        if (mode_.kind == OutputKind::EightPinBands) band_.sendEightPin(layout_.bytesPerRow, layout_.leftOffset, ibm_);
        else band_.sendTwentyFourPin(layout_.bytesPerRow, layout_.leftOffset, mode_.bitImageMode);
    }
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
                while (a > l.verticalStep && !PrintAborted) {
                    a -= l.verticalStep;
                    out.put(decoded);
                }
        }
        if (PrintAborted) return;
    }
    out.finish();
}

}  // namespace

bool LogoPrint(std::string_view name, int16_t xPercent, int16_t yPercent) {
    PrintAborted = false;
    GraphicsModeInfo mode = GraphicsModeOf(ConfigRecord.GraphicsMode, ConfigRecord.IbmVariant);
    if (mode.kind == OutputKind::None) return true;
    PrinterBytes(mode.setup);

    PcxHeader header;
    if (ReadPcxHeader(name.substr(0, 255), header) != 0 || !PictureWindowUsable(header)) return !PrintAborted;
    LogoLayout layout = ComputeLogoLayout(mode, header, xPercent, yPercent);
    if (!layout.printable()) return !PrintAborted;

    LogoReader reader;
    if (!reader.openBody(name.substr(0, 255), header)) return !PrintAborted;
    RowOutput out(mode, layout, ConfigRecord.IbmVariant == 1);
    PrintRows(reader, layout, out);
    reader.close();
    return !PrintAborted;
}
