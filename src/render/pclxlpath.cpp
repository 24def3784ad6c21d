/*
 * Builds a path point by point: lineTo starts a subpath when none is open, curveTo feeds it a run
 * of short lines, and close and addClosed leave none open. The subpaths and their closed flags
 * grow together, one flag to a subpath, so whatever adds to one list must add to the other.
 */
#include "render/pclxlpath.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Dots a piece of a curve is long at most, and the pieces of one curve.
constexpr double kCurveStep = 3;
constexpr double kFewestPieces = 4, kMostPieces = 256;

}  // namespace

void XlPath::clear() {
    subpaths_.clear();
    closed_.clear();
    open_ = false;
}

void XlPath::lineTo(const XlPoint& from, const XlPoint& to) {
    if (!open_) {
        subpaths_.push_back({from});
        closed_.push_back(false);
        open_ = true;
    }
    subpaths_.back().push_back(to);
}

void XlPath::curveTo(const XlPoint& from, const XlPoint& c1, const XlPoint& c2, const XlPoint& end) {
    const double length = std::hypot(c1.x - from.x, c1.y - from.y) + std::hypot(c2.x - c1.x, c2.y - c1.y) +
                          std::hypot(end.x - c2.x, end.y - c2.y);
    const double wanted = length / kCurveStep;
    // A NaN length fails wanted == wanted and takes the fewest pieces, because casting NaN to int
    // is undefined. A length of 300 dots gives 100 pieces.
    const int pieces = static_cast<int>(wanted == wanted ? std::clamp(wanted, kFewestPieces, kMostPieces) : kFewestPieces);
    for (int i = 1; i <= pieces; ++i) {
        const double t = static_cast<double>(i) / pieces, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        lineTo(from, {a * from.x + b * c1.x + c * c2.x + d * end.x, a * from.y + b * c1.y + c * c2.y + d * end.y});
    }
}

std::optional<XlPoint> XlPath::close() {
    if (!open_) return std::nullopt;
    closed_.back() = true;
    open_ = false;
    // The subpath stays stored; only its first point is handed back.
    return subpaths_.back().front();
}

void XlPath::addClosed(XlPolygon ring) {
    subpaths_.push_back(std::move(ring));
    closed_.push_back(true);
    open_ = false;
}

std::vector<XlPolygon> XlPath::areas() const {
    std::vector<XlPolygon> out;
    for (const XlPolygon& p : subpaths_)
        if (p.size() > 2) out.push_back(p);
    return out;
}

}  // namespace render
