// What the operators of a PCL XL session do to its pages: the session's
// units, the page's size and orientation, the graphics state (brush, pen,
// raster operation, page transformation, clip), paths painted with the
// brush and stroked with the pen, downloaded bitmap fonts drawn by Text,
// and images placed at the cursor. Each page is painted on a canvas of
// dots and handed to the document as one dot image when it ends.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/pagemodel.h"
#include "render/pclxlcanvas.h"
#include "render/pclxlfont.h"
#include "render/pclxlimage.h"
#include "render/pclxlpath.h"
#include "render/pclxltokens.h"

namespace render {

using XlAttributes = std::map<int, XlValue>;

class XlPage {
public:
    explicit XlPage(Document& doc) : doc_(doc) {}

    // One operator with its attributes; the operators with embedded data
    // get it in data() after this.
    void operate(int tag, const XlAttributes& a);
    // The embedded data that follows the operator tag, read from data
    // (whose multi-byte numbers are high byte first when bigEndian).
    void data(int tag, const XlAttributes& a, XlData& data);
    // The byte order of embedded data from the next data on.
    void setDataBigEndian(bool bigEndian) { dataBigEndian_ = bigEndian; }
    // A page that has not ended (the stream stopped inside it) is finished,
    // and that said unless said is true (the reader said why already).
    void finish(bool said);

private:
    struct State {
        XlPaint brush, pen;
        double penWidth = 1;
        int rop = 252;
        bool evenOdd = false, sourceTransparent = false, paintTransparent = false;
        bool rgb = false;
        std::vector<int> palette;
        double originX = 0, originY = 0, scaleX = 1, scaleY = 1;  // user units to dots
        XlClip clip;
        std::string font;
    };
    void beginSession(const XlAttributes& a);
    void beginPage(const XlAttributes& a);
    void endPage();
    void resetState();
    XlPoint toDots(double x, double y) const;
    XlPoint cursorDots() const { return toDots(cursorX_, cursorY_); }
    void moveTo(double x, double y);
    // The cursor to a point on the canvas.
    void cursorAt(const XlPoint& dots);
    void lineTo(const XlPoint& dots);
    void curveTo(const XlPoint& c1, const XlPoint& c2, const XlPoint& end);
    void rectanglePath(const XlValue& box);
    void ellipsePath(const XlValue& box);
    void paintPath();
    bool path(int tag, const XlAttributes& a);
    bool paints(int tag, const XlAttributes& a);
    bool transforms(int tag, const XlAttributes& a);
    bool clips(int tag, const XlAttributes& a);
    void pathPoints(int tag, const XlAttributes& a, XlData& data);
    void text(const XlAttributes& a);
    void beginImage(const XlAttributes& a);
    void readImage(const XlAttributes& a, XlData& data);
    void fontData(int tag, const XlAttributes& a, XlData& data);
    XlInk ink(const XlPaint& texture) const;
    void unknown(const std::string& name) { doc_.unknownCommand(name); }

    Document& doc_;
    bool dataBigEndian_ = false;
    double unitsPerInchX_ = 300, unitsPerInchY_ = 300;
    int dpi_ = 300;
    bool pageOpen_ = false;
    XlCanvas canvas_;
    State state_;
    std::vector<State> saved_;
    double cursorX_ = 0, cursorY_ = 0;
    XlPath path_;
    XlImage image_;
    XlFonts fonts_;
};

}  // namespace render
