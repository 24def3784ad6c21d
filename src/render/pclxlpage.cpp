/*
 * Carries out PCL XL operators and paints each page on a dot canvas, handed to the document as one
 * image when the page ends. operate() takes an operator with its attributes, data() the embedded
 * bytes of those that carry them; both work on the same graphics state, cursor, path and open
 * image. The cursor is kept in user units, the path and clip in dots, so a change of scale moves
 * the cursor on the canvas but not the points already in the path. beginPage() must set the
 * resolution and canvas before resetState() derives scale and clip from them.
 */
#include "render/pclxlpage.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "render/pclxlcodes.h"

namespace render {

namespace {

// Dots the canvas of a page may hold at most: a larger sheet is painted at
// a lower resolution.
constexpr double kMostCanvasDots = 1 << 27;
constexpr int kMostCanvasDpi = 1200;
constexpr int32_t kMostImageSide = 1 << 16;
// Numbers read from attributes through Number() are held within this, which still fits an int when
// cast.
constexpr double kMostCoordinate = 1e7;
constexpr double kMostScale = 1e4;  // dots a user unit

// A page scale kept within what any page can use, and never 0, so that
// dots can be turned back into user units.
double Scale(double s) {
    // The negated comparison also catches NaN, which becomes 1 / kMostScale. The sign is kept
    // since a negative scale mirrors: 0 gives 0.0001, -0.00001 gives -0.0001, and 20000 is cut to
    // 10000 below.
    if (!(std::abs(s) >= 1 / kMostScale)) return s < 0 ? -1 / kMostScale : 1 / kMostScale;
    return std::clamp(s, -kMostScale, kMostScale);
}

const XlValue* Find(const XlAttributes& a, int id) {
    auto it = a.find(id);
    return it == a.end() ? nullptr : &it->second;
}

// Takes number i of an attribute, or otherwise when the attribute is absent or has too few
// numbers. The fallback is returned as it is, without the clamp.
double Number(const XlAttributes& a, int id, double otherwise, std::size_t i = 0) {
    const XlValue* v = Find(a, id);
    if (!v || v->numbers.size() <= i) return otherwise;
    return std::clamp(v->numbers[i], -kMostCoordinate, kMostCoordinate);
}

// Used to compare media names, hence the upper case: "Letter" matches LETTER in the table. The
// mask keeps the argument in the range that toupper accepts.
std::string Text(const XlValue& v) {
    std::string s;
    for (double n : v.numbers) s += static_cast<char>(std::toupper(static_cast<int>(n) & 0xFF));
    return s;
}

// The font name attribute's bytes as they are.
std::string Name(const XlAttributes& a) {
    const XlValue* v = Find(a, xl::FontName);
    std::string s;
    if (v)
        for (double n : v->numbers) s += static_cast<char>(static_cast<int>(n) & 0xFF);
    return s;
}

int64_t Millimetres(double mm) { return static_cast<int64_t>(std::llround(mm * kUnitsPerInch / 25.4)); }

struct Media {
    int code;
    const char* name;
    int64_t width, height;
};
// Sizes are upright, in the page model's units: LETTER's 367200 x 475200 is 8.5 x 11 inches at
// 43200 to the inch. beginPage() looks up either the code or the name, and swaps the sides for
// landscape.
const Media kMedia[] = {
    {0, "LETTER", 367200, 475200},
    {1, "LEGAL", 367200, 604800},
    {2, "A4", kA4.width, kA4.height},
    {3, "EXEC", 313200, 453600},
    {4, "LEDGER", 475200, 734400},
    {5, "A3", Millimetres(297), Millimetres(420)},
    {6, "COM10", 178200, 410400},
    {7, "MONARCH", 167400, 324000},
    {8, "C5", Millimetres(162), Millimetres(229)},
    {9, "DL", Millimetres(110), Millimetres(220)},
    {10, "JB4", Millimetres(257), Millimetres(364)},
    {11, "JB5", Millimetres(182), Millimetres(257)},
};

// Units per inch of a measure: inches, millimetres, tenths of them.
double PerInch(double units, int measure) {
    // 10 units a millimetre make 254 to the inch, and 10 units a tenth of a millimetre 2540.
    if (measure == 1) return units * 25.4;
    if (measure == 2) return units * 254;
    return units;
}

// The number of dots of an inch the page is painted at: the session's own
// unit where the page model holds it exactly.
int CanvasDpi(double unitsPerInch) {
    const double u = std::round(unitsPerInch);
    // The unit must be whole, from 72 to 1200, and divide the page model's inch without rest: 300
    // and 600 pass, whereas 1016 does not and gives 600. With the session's own unit, one user
    // unit is one dot.
    if (u == unitsPerInch && u >= 72 && u <= kMostCanvasDpi && static_cast<int64_t>(kUnitsPerInch) % static_cast<int64_t>(u) == 0)
        return static_cast<int>(u);
    return 600;
}

// Colors are reduced to one gray level here. Without the rgb flag, or with fewer than three
// numbers, the first number alone is taken as gray and held to 0 to 255.
int Gray(const XlValue& v, bool rgb) {
    if (v.numbers.size() >= 3 && rgb)
        return static_cast<int>((v.at(0) * 30 + v.at(1) * 59 + v.at(2) * 11) / 100);
    return static_cast<int>(std::clamp(v.at(0), 0.0, 255.0));
}

}  // namespace

// The origin is in dots and is not scaled: with origin 50 and scale 2, x = 300 lands on dot 650.
// cursorAt() is the way back.
XlPoint XlPage::toDots(double x, double y) const {
    return {state_.originX + state_.scaleX * x, state_.originY + state_.scaleY * y};
}

// Starts a page with fresh paints, clip and scale; only the chosen font is carried over. The saved
// states are dropped too, as their clips and scales belong to the page before, and a later PopGS
// must not bring them back.
void XlPage::resetState() {
    State s;
    // Dots for each user unit: a canvas of 600 dots to the inch and 300 units to the inch give 2.
    s.scaleX = dpi_ / unitsPerInchX_;
    s.scaleY = dpi_ / unitsPerInchY_;
    s.clip = canvas_.whole();
    s.font = state_.font;
    state_ = s;
    saved_.clear();
    canvas_.setClip(state_.clip);
}

void XlPage::beginSession(const XlAttributes& a) {
    const int measure = static_cast<int>(Number(a, xl::Measure, 0));
    unitsPerInchX_ = PerInch(Number(a, xl::UnitsPerMeasure, 300, 0), measure);
    // One number is enough: the vertical unit falls back to the horizontal one. PerInch() is
    // applied to that value a second time when the measure is not inches, since it is already
    // converted.
    unitsPerInchY_ = PerInch(Number(a, xl::UnitsPerMeasure, unitsPerInchX_, 1), measure);
    if (!(unitsPerInchX_ > 0) || !(unitsPerInchY_ > 0)) {
        doc_.problem("the PCL XL session has no units of measure: 300 to the inch taken");
        unitsPerInchX_ = unitsPerInchY_ = 300;
    }
}

void XlPage::beginPage(const XlAttributes& a) {
    // A page still open is finished first, so its painting is not lost when the canvas is
    // replaced.
    if (pageOpen_) endPage();
    PageSize size = kA4;
    if (const XlValue* m = Find(a, xl::MediaSize)) {
        bool known = false;
        const std::string name = m->array ? Text(*m) : "";
        // An array is a size name, a single number a size code. When neither matches, size keeps
        // A4 and the report says so.
        for (const Media& media : kMedia)
            if (m->array ? name == media.name : static_cast<int>(m->at(0)) == media.code) {
                size = {media.width, media.height};
                known = true;
            }
        if (!known) unknown("PCL XL media size " + (m->array ? name : std::to_string(static_cast<int>(m->at(0)))));
    } else if (const XlValue* c = Find(a, xl::CustomMediaSize)) {
        // PerInch(1, ...) gives how many of the measure make an inch: in millimetres a width of
        // 210 becomes 210 / 25.4 = 8.27 inches.
        const double perInch = PerInch(1, static_cast<int>(Number(a, xl::CustomMediaSizeUnits, 0)));
        const double w = c->at(0) / perInch, h = c->at(1) / perInch;
        // Sides of half an inch or less, or of 100 inches and more, are refused and A4 stays.
        if (w > 0.5 && h > 0.5 && w < 100 && h < 100)
            size = {static_cast<int64_t>(std::llround(w * kUnitsPerInch)), static_cast<int64_t>(std::llround(h * kUnitsPerInch))};
        else doc_.problem("a PCL XL page has a custom size of no paper: A4 taken");
    }
    const int orientation = static_cast<int>(Number(a, xl::Orientation, 0));
    // Only values 1 and 3 swap the sides; others keep the sheet upright.
    if (orientation == 1 || orientation == 3) std::swap(size.width, size.height);
    dpi_ = CanvasDpi(std::max(unitsPerInchX_, unitsPerInchY_));
    // Halves the resolution until the sheet fits. LETTER at 1200 has 10200 x 13200 = 134640000
    // dots, just above the limit of 134217728, so it is painted at 600. The scale in resetState()
    // follows dpi_, so the drawing keeps its size on paper.
    while (dpi_ > 75 && static_cast<double>(size.width / UnitsOf(dpi_)) * static_cast<double>(size.height / UnitsOf(dpi_)) > kMostCanvasDots)
        dpi_ /= 2;
    doc_.setPageSize(size);
    doc_.page();
    canvas_ = XlCanvas(static_cast<int32_t>(size.width / UnitsOf(dpi_)), static_cast<int32_t>(size.height / UnitsOf(dpi_)));
    // Comes after dpi_ and canvas_ are set, as it reads both.
    resetState();
    cursorX_ = cursorY_ = 0;
    path_.clear();
    image_.end();
    pageOpen_ = true;
}

void XlPage::endPage() {
    if (!pageOpen_) return;
    if (canvas_.exhausted())
        doc_.problem("a PCL XL page asks for more painting than any page needs: the rest of it is left out");
    // A blank page places no image but is still ended below, so it counts as a page.
    if (!canvas_.blank())
        doc_.putImageRows(0, 0, dpi_, dpi_, canvas_.width(), canvas_.height(), canvas_.bits().data());
    doc_.endPage();
    // Gives the dots back now rather than holding them until the next page.
    canvas_ = XlCanvas();
    pageOpen_ = false;
}

void XlPage::finish(bool said) {
    // said suppresses the message when the caller has already reported the trouble; the open page
    // is delivered either way.
    if (pageOpen_ && !said) doc_.problem("the PCL XL stream ends inside a page");
    endPage();
}

XlInk XlPage::ink(const XlPaint& texture) const {
    XlInk i;
    i.texture = texture;
    i.rop = state_.rop;
    i.sourceTransparent = state_.sourceTransparent;
    i.paintTransparent = state_.paintTransparent;
    return i;
}

// Paths: SetCursor begins a new subpath there.
void XlPage::moveTo(double x, double y) {
    cursorX_ = x;
    cursorY_ = y;
    // Nothing is added to the path yet: the new subpath gets its start from the cursor when the
    // next line or curve is drawn.
    path_.breakOff();
}

void XlPage::cursorAt(const XlPoint& dots) {
    // Divides by the scale, which Scale() keeps away from 0.
    cursorX_ = (dots.x - state_.originX) / state_.scaleX;
    cursorY_ = (dots.y - state_.originY) / state_.scaleY;
}

void XlPage::lineTo(const XlPoint& dots) {
    // The path needs the old cursor as the starting point, so the cursor moves only afterwards.
    path_.lineTo(cursorDots(), dots);
    cursorAt(dots);
}

void XlPage::curveTo(const XlPoint& c1, const XlPoint& c2, const XlPoint& end) {
    path_.curveTo(cursorDots(), c1, c2, end);
    cursorAt(end);
}

void XlPage::rectanglePath(const XlValue& box) {
    const double x1 = box.at(0), y1 = box.at(1), x2 = box.at(2), y2 = box.at(3);
    path_.addClosed({toDots(x1, y1), toDots(x2, y1), toDots(x2, y2), toDots(x1, y2)});
}

void XlPage::ellipsePath(const XlValue& box) {
    const double cx = (box.at(0) + box.at(2)) / 2, cy = (box.at(1) + box.at(3)) / 2;
    const double rx = std::abs(box.at(2) - box.at(0)) / 2, ry = std::abs(box.at(3) - box.at(1)) / 2;
    XlPolygon ring;
    // Twice the sum of the radii in dots sets how many corners stand in for the curve. A circle
    // with a radius of 100 dots gets 400, about 1.6 dots apart; the limits are 16 for tiny and
    // 1024 for huge ones.
    const double around = (rx * std::abs(state_.scaleX) + ry * std::abs(state_.scaleY)) * 2;
    const int steps = static_cast<int>(std::clamp(around, 16.0, 1024.0));
    for (int i = 0; i < steps; ++i) {
        const double angle = 2 * M_PI * i / steps;
        ring.push_back(toDots(cx + rx * std::cos(angle), cy + ry * std::sin(angle)));
    }
    path_.addClosed(std::move(ring));
}

void XlPage::paintPath() {
    // The fill goes first so that the stroke lies on top of it. The path is kept afterwards and
    // can still serve as a clip.
    if (!state_.brush.none) canvas_.fill(path_.areas(), state_.evenOdd, ink(state_.brush));
    if (!state_.pen.none)
        canvas_.stroke(path_.subpaths(), path_.closed(),
                       state_.penWidth * std::max(std::abs(state_.scaleX), std::abs(state_.scaleY)), ink(state_.pen));
}

// Returns true for each tag that belongs here, even when its attributes are missing and nothing is
// drawn; false passes the tag on to the next group in operate(). paints(), transforms() and
// clips() follow the same rule.
bool XlPage::path(int tag, const XlAttributes& a) {
    switch (tag) {
    case xl::NewPath: path_.clear(); return true;
    case xl::CloseSubPath:
        // After closing, drawing goes on from the start of the subpath, if there was one.
        if (auto first = path_.close()) cursorAt(*first);
        return true;
    case xl::LinePath:
    case xl::LineRelPath:
        // Without an EndPoint nothing is drawn here; points given as embedded data are handled by
        // pathPoints().
        if (const XlValue* e = Find(a, xl::EndPoint)) {
            const bool rel = tag == xl::LineRelPath;
            lineTo(toDots(e->at(0) + (rel ? cursorX_ : 0), e->at(1) + (rel ? cursorY_ : 0)));
        }
        return true;
    case xl::BezierPath:
    case xl::BezierRelPath:
        if (const XlValue* e = Find(a, xl::EndPoint)) {
            // All three points of a relative curve are measured from the cursor at its start, not
            // from each other.
            const double dx = tag == xl::BezierRelPath ? cursorX_ : 0, dy = tag == xl::BezierRelPath ? cursorY_ : 0;
            curveTo(toDots(Number(a, xl::ControlPoint1, 0, 0) + dx, Number(a, xl::ControlPoint1, 0, 1) + dy),
                    toDots(Number(a, xl::ControlPoint2, 0, 0) + dx, Number(a, xl::ControlPoint2, 0, 1) + dy),
                    toDots(e->at(0) + dx, e->at(1) + dy));
        }
        return true;
    case xl::RectanglePath:
    case xl::EllipsePath:
    case xl::Rectangle:
    case xl::Ellipse:
        // The shapes that paint at once replace the current path and leave their own outline in
        // it; the Path forms add to what is there.
        if (tag == xl::Rectangle || tag == xl::Ellipse) path_.clear();
        if (const XlValue* box = Find(a, xl::BoundingBox))
            (tag == xl::RectanglePath || tag == xl::Rectangle) ? rectanglePath(*box) : ellipsePath(*box);
        if (tag == xl::Rectangle || tag == xl::Ellipse) paintPath();
        return true;
    case xl::PaintPath: paintPath(); return true;
    default: return false;
    }
}

bool XlPage::paints(int tag, const XlAttributes& a) {
    switch (tag) {
    case xl::SetBrushSource:
    case xl::SetPenSource: {
        XlPaint& paint = tag == xl::SetBrushSource ? state_.brush : state_.pen;
        const bool rgbGiven = Find(a, xl::RgbColor) != nullptr;
        // The null attribute wins over gray, and gray over RGB. With none of them the paint stays
        // as it was and the report names a pattern.
        if (Find(a, tag == xl::SetBrushSource ? xl::NullBrush : xl::NullPen)) paint = {true, 255};
        else if (const XlValue* g = Find(a, xl::GrayLevel)) paint = {false, Gray(*g, false)};
        else if (rgbGiven) paint = {false, Gray(*Find(a, xl::RgbColor), true)};
        else unknown(xl::OperatorName(tag) + " with a pattern");
        return true;
    }
    case xl::SetColorSpace: {
        state_.rgb = static_cast<int>(Number(a, xl::ColorSpace, 1)) != 1;
        // The old palette goes even when no new one is given, so an image begun later has no
        // entries from an earlier color space.
        state_.palette.clear();
        if (const XlValue* p = Find(a, xl::PaletteData)) {
            const std::size_t step = state_.rgb ? 3 : 1;
            // Takes whole entries only: 8 numbers in an RGB palette make 2 entries and the last 2
            // numbers are dropped.
            for (std::size_t i = 0; i + step <= p->numbers.size(); i += step) {
                XlValue entry;
                entry.numbers.assign(p->numbers.begin() + static_cast<std::ptrdiff_t>(i),
                                     p->numbers.begin() + static_cast<std::ptrdiff_t>(i + step));
                state_.palette.push_back(Gray(entry, state_.rgb));
            }
        }
        return true;
    }
    case xl::SetPenWidth: state_.penWidth = std::abs(Number(a, xl::PenWidth, 1)); return true;
    case xl::SetROP: state_.rop = static_cast<int>(Number(a, xl::Rop3, 252)) & 0xFF; return true;
    case xl::SetFillMode: state_.evenOdd = static_cast<int>(Number(a, xl::FillMode, 0)) == 1; return true;
    case xl::SetSourceTxMode: state_.sourceTransparent = Number(a, xl::TxMode, 0) == 1; return true;
    case xl::SetPaintTxMode: state_.paintTransparent = Number(a, xl::TxMode, 0) == 1; return true;
    // Saves paints, font, clip, scale and palette. The cursor and the path are not part of the
    // state, so PopGS leaves them alone.
    case xl::PushGS: saved_.push_back(state_); return true;
    case xl::PopGS:
        // A PopGS without a matching PushGS is ignored.
        if (!saved_.empty()) {
            state_ = saved_.back();
            saved_.pop_back();
            // The canvas holds a clip of its own, which must follow the restored state.
            canvas_.setClip(state_.clip);
        }
        return true;
    default: return false;
    }
}

bool XlPage::transforms(int tag, const XlAttributes& a) {
    switch (tag) {
    case xl::SetCursor: moveTo(Number(a, xl::Point, 0, 0), Number(a, xl::Point, 0, 1)); return true;
    case xl::SetCursorRel:
        moveTo(cursorX_ + Number(a, xl::Point, 0, 0), cursorY_ + Number(a, xl::Point, 0, 1));
        return true;
    case xl::SetPageOrigin: {
        // The new origin is given in the current user units and adds to the old one: with origin
        // 100 and scale 2, a shift of 50 gives 200. Scaling before or after this operator
        // therefore makes a difference.
        const XlPoint o = toDots(Number(a, xl::PageOrigin, 0, 0), Number(a, xl::PageOrigin, 0, 1));
        state_.originX = o.x;
        state_.originY = o.y;
        return true;
    }
    case xl::SetPageScale:
        // Scales multiply, and the origin stays at its dot. Scale() keeps repeated factors from
        // running to 0 or beyond kMostScale.
        state_.scaleX = Scale(state_.scaleX * Number(a, xl::PageScale, 1, 0));
        state_.scaleY = Scale(state_.scaleY * Number(a, xl::PageScale, 1, 1));
        return true;
    case xl::SetPageDefaultCTM:
        // Same values that resetState() gives a new page, but the clip and paints are left as they
        // are.
        state_.originX = state_.originY = 0;
        state_.scaleX = dpi_ / unitsPerInchX_;
        state_.scaleY = dpi_ / unitsPerInchY_;
        return true;
    case xl::SetPageRotation:
        if (Number(a, xl::PageAngle, 0) != 0) unknown("PCL XL SetPageRotation (not turned)");
        return true;
    default: return false;
    }
}

// Clips are kept as the rectangle around the clip path: exact for the
// rectangles drivers clip to.
bool XlPage::clips(int tag, const XlAttributes& a) {
    // The whole page is the starting value, which is already the answer for SetClipToPage.
    XlClip c = canvas_.whole();
    switch (tag) {
    case xl::SetClipToPage: break;
    case xl::SetClipRectangle:
    case xl::SetClipReplace:
    case xl::SetClipIntersect: {
        if (Number(a, xl::ClipRegion, 0) != 0) {
            unknown(xl::OperatorName(tag) + " (exterior)");
            // The tag counts as handled, and the clip before it stays in force.
            return true;
        }
        std::vector<XlPoint> points;
        if (tag == xl::SetClipRectangle) {
            const XlValue* box = Find(a, xl::BoundingBox);
            if (!box) return true;
            points = {toDots(box->at(0), box->at(1)), toDots(box->at(2), box->at(3))};
        } else {
            for (const XlPolygon& p : path_.subpaths()) points.insert(points.end(), p.begin(), p.end());
        }
        // An empty path leaves the clip unchanged rather than making one from the inverted box
        // below.
        if (points.empty()) return true;
        // Starts inside out, so the first point sets all four sides. Taking minima and maxima also
        // puts corners right that come in reverse order or through a negative scale.
        c = {1e18, 1e18, -1e18, -1e18};
        for (const XlPoint& p : points)
            c = {std::min(c.left, p.x), std::min(c.top, p.y), std::max(c.right, p.x), std::max(c.bottom, p.y)};
        if (tag == xl::SetClipIntersect) {
            const XlClip& o = state_.clip;
            // Keeps the common part: 100 to 500 across with 300 to 800 gives 300 to 500.
            c = {std::max(c.left, o.left), std::max(c.top, o.top), std::min(c.right, o.right), std::min(c.bottom, o.bottom)};
        }
        break;
    }
    default: return false;
    }
    state_.clip = c;
    // State and canvas are set together, so that PushGS saves the clip the canvas is using.
    canvas_.setClip(c);
    return true;
}

void XlPage::text(const XlAttributes& a) {
    const XlValue* codes = Find(a, xl::TextData);
    if (!codes) return;
    // Looked up by name at each call, because a font can be replaced or removed between two texts.
    const XlFont* font = fonts_.find(state_.font);
    if (!font || !font->bitmap) {
        unknown(font ? "PCL XL text in a scalable font" : "PCL XL text in a printer font");
        return;
    }
    const XlFont& f = *font;
    // Canvas dots for one glyph dot: a 300 dpi font on a 600 dpi canvas gives 2.
    const double dotX = dpi_ / static_cast<double>(f.resolutionX), dotY = dpi_ / static_cast<double>(f.resolutionY);
    const XlValue* dx = Find(a, xl::XSpacingData);
    const XlValue* dy = Find(a, xl::YSpacingData);
    const XlInk brush = ink(state_.brush);
    for (std::size_t i = 0; i < codes->numbers.size() && !canvas_.exhausted(); ++i) {
        auto g = f.glyphs.find(static_cast<int>(codes->numbers[i]));
        const XlPoint at = cursorDots();
        double advance = 0;
        if (g != f.glyphs.end() && !state_.brush.none) {
            const XlGlyph& glyph = g->second;
            // The glyph's top is counted upwards from the reference point but canvas rows run
            // downwards, hence the minus.
            const double left = at.x + glyph.left * dotX, top = at.y - glyph.top * dotY;
            std::vector<int> row(static_cast<std::size_t>(glyph.width));
            for (int32_t y = 0; y < glyph.height; ++y) {
                for (int32_t x = 0; x < glyph.width; ++x)
                    row[static_cast<std::size_t>(x)] = glyph.dot(x, y) ? 0 : XlCanvas::kTransparent;
                canvas_.paintRow(row, left, left + glyph.width * dotX, top + y * dotY, top + (y + 1) * dotY, brush);
            }
            // Turned back into user units, as the cursor is kept in them.
            advance = glyph.width * dotX / state_.scaleX;
        }
        // Given spacing replaces the glyph's width. A list shorter than the text leaves the
        // remaining characters to advance by width.
        if (dx && i < dx->numbers.size()) advance = dx->numbers[i];
        cursorX_ += std::clamp(advance, -kMostCoordinate, kMostCoordinate);
        if (dy && i < dy->numbers.size()) cursorY_ += std::clamp(dy->numbers[i], -kMostCoordinate, kMostCoordinate);
    }
}

void XlPage::beginImage(const XlAttributes& a) {
    XlPixels p;
    p.indexed = Number(a, xl::ColorMapping, 0) == 1;
    const int depth = static_cast<int>(Number(a, xl::ColorDepth, 0));
    p.bits = depth == 0 ? 1 : depth == 1 ? 4 : 8;
    p.components = state_.rgb ? 3 : 1;
    // A copy, so a SetColorSpace between blocks does not recolor an image already begun.
    p.palette = state_.palette;
    p.width = static_cast<int32_t>(Number(a, xl::SourceWidth, 0));
    const auto height = static_cast<int32_t>(Number(a, xl::SourceHeight, 0));
    // Drops the image before. If the size below is refused, this inactive one stays and
    // readImage() passes over its blocks.
    image_ = XlImage();
    if (p.width <= 0 || height <= 0 || p.width > kMostImageSide || height > kMostImageSide) {
        doc_.problem("a PCL XL image has a size of " + std::to_string(p.width) + " x " + std::to_string(height) +
                     " pixels: not drawn");
        return;
    }
    const XlPoint at = cursorDots();
    // Without a destination size, one source pixel covers one user unit.
    const double width = Number(a, xl::DestinationSize, p.width, 0) * state_.scaleX;
    const double dots = Number(a, xl::DestinationSize, height, 1) * state_.scaleY;
    image_ = XlImage(std::move(p), height, at.x, at.y, width, dots);
}

void XlPage::readImage(const XlAttributes& a, XlData& data) {
    // Returning early leaves the bytes in data unread.
    if (!image_.active()) return;
    const auto compression = static_cast<XlCompression>(static_cast<int>(Number(a, xl::CompressMode, 0)));
    // The number comes from the stream and may lie outside the enum, so it is checked before
    // paintRows() sees it.
    if (compression == XlCompression::Jpeg || static_cast<int>(compression) > 3 || static_cast<int>(compression) < 0) {
        unknown(compression == XlCompression::Jpeg ? "PCL XL JPEG image" : "PCL XL image compression");
        return;
    }
    const int pad = static_cast<int>(Number(a, xl::PadBytesMultiple, 4));
    if (!image_.paintRows(data, compression, pad, dataBigEndian_, Number(a, xl::StartLine, 0),
                          Number(a, xl::BlockHeight, 0), canvas_, ink(state_.brush.none ? XlPaint{} : state_.brush)) &&
        !data.cutShort())  // else the stream's end is the news
        doc_.problem("a PCL XL image's data ends before its rows");
}

void XlPage::fontData(int tag, const XlAttributes& a, XlData& data) {
    // Tested on the announced length, before anything is gathered in memory. headerData() then
    // limits the sum of several header blocks.
    if (data.left() > XlFonts::kMostBytes) {
        doc_.problem("a PCL XL font holds more data than a font has");
        return;
    }
    std::string bytes;
    for (int c = data.next(); c >= 0; c = data.next()) bytes += static_cast<char>(c);
    if (tag == xl::ReadFontHeader) {
        if (!fonts_.headerData(bytes)) doc_.problem("a PCL XL font holds more data than a font has");
    } else if (fonts_.character(static_cast<int>(Number(a, xl::CharCode, 0)), bytes) == XlFonts::Character::NoBitmap) {
        unknown("PCL XL scalable character");
    }
}

void XlPage::pathPoints(int tag, const XlAttributes& a, XlData& data) {
    const int type = static_cast<int>(Number(a, xl::PointType, 0));
    // Types 0 and 1 take one byte a coordinate, other types two.
    const int bytes = type <= 1 ? 1 : 2;
    const double count = Number(a, xl::NumberOfPoints, 0);
    const bool rel = tag == xl::LineRelPath || tag == xl::BezierRelPath;
    const bool bezier = tag == xl::BezierPath || tag == xl::BezierRelPath;
    std::vector<XlPoint> points;
    for (double i = 0; i < count; ++i) {
        double xy[2];
        for (double& v : xy) {
            uint8_t b[2] = {0, 0};
            for (int k = 0; k < bytes; ++k) {
                const int c = data.next();
                // When the data ends, the unfinished point is dropped; lines and curves already
                // made stay in the path. This also bounds the loop if the stated count is too
                // large.
                if (c < 0) return;
                b[k] = static_cast<uint8_t>(c);
            }
            const int numberType = bytes == 1 ? 0 : type == 2 ? 1 : 3;
            v = XlNumber(numberType, b, dataBigEndian_);
            // Signed bytes are read here directly, so 254 counts as -2.
            if (type == 1) v = static_cast<int8_t>(b[0]);
        }
        points.push_back({xy[0], xy[1]});
        if (!bezier) {
            // lineTo() moves the cursor, so each relative point starts from the last one: 10 and
            // 10 from 100 reach 110 and then 120.
            lineTo(toDots(points.back().x + (rel ? cursorX_ : 0), points.back().y + (rel ? cursorY_ : 0)));
            points.clear();
        } else if (points.size() == 3) {
            const double dx = rel ? cursorX_ : 0, dy = rel ? cursorY_ : 0;
            curveTo(toDots(points[0].x + dx, points[0].y + dy), toDots(points[1].x + dx, points[1].y + dy),
                    toDots(points[2].x + dx, points[2].y + dy));
            points.clear();
        }
    }
}

void XlPage::operate(int tag, const XlAttributes& a) {
    switch (tag) {
    case xl::BeginSession: beginSession(a); return;
    case xl::BeginPage: beginPage(a); return;
    case xl::EndPage: endPage(); return;
    case xl::EndSession:
    case xl::CloseDataSource:
    // Operators with embedded data do their work in data(), so nothing is left to do here.
    case xl::ReadFontHeader:
    case xl::ReadChar:
    case xl::ReadImage:
    case xl::EndChar:
    case 0x46:  // VendorUnique
    case 0x47:  // Comment
    case 0x4A:  // EchoComment
        return;
    // Sets the byte order for the image and path data that follow; when the attribute is missing,
    // it is low byte first.
    case xl::OpenDataSource: dataBigEndian_ = Number(a, xl::DataOrg, 1) == 0; return;
    case xl::BeginFontHeader: fonts_.beginHeader(Name(a)); return;
    case xl::EndFontHeader:
        if (!fonts_.endHeader()) doc_.problem("a PCL XL font header is too short");
        else if (!fonts_.loaded()->bitmap) unknown("PCL XL scalable font");
        return;
    case xl::BeginChar: fonts_.beginCharacters(Name(a)); return;
    case xl::RemoveFont: fonts_.remove(Name(a)); return;
    case xl::SetFont: state_.font = Name(a); return;
    default: break;
    }
    if (!pageOpen_ && tag != xl::SetColorSpace) {
        // Drawing before BeginPage: a printer makes a page of it.
        if (tag == xl::Text || tag == xl::PaintPath || tag == xl::Rectangle || tag == xl::BeginImage) beginPage({});
    }
    if (tag == xl::Text) return text(a);
    if (tag == xl::BeginImage) return beginImage(a);
    if (tag == xl::EndImage) return image_.end();
    // The order is free, as no tag belongs to two groups; the first that knows the tag ends the
    // search, and one that none knows is reported by name or number.
    if (path(tag, a) || paints(tag, a) || transforms(tag, a) || clips(tag, a)) return;
    unknown(xl::OperatorName(tag));
}

void XlPage::data(int tag, const XlAttributes& a, XlData& data) {
    // Data of other operators is left unread.
    switch (tag) {
    case xl::ReadImage: readImage(a, data); break;
    case xl::ReadFontHeader:
    case xl::ReadChar: fontData(tag, a, data); break;
    case xl::LinePath:
    case xl::LineRelPath:
    case xl::BezierPath:
    case xl::BezierRelPath: pathPoints(tag, a, data); break;
    default: break;
    }
}

}  // namespace render
