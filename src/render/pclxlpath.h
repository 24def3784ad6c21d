// The path a PCL XL page is building: subpaths of points on the canvas
// (in dots), each open or closed, curves turned into short lines.
#pragma once
#include <optional>
#include <vector>

#include "render/pclxlcanvas.h"

namespace render {

class XlPath {
public:
    void clear();
    // The next line begins a new subpath (SetCursor moved the pen).
    void breakOff() { open_ = false; }
    // A line to `to`; from is where it starts when no subpath is open.
    void lineTo(const XlPoint& from, const XlPoint& to);
    // A cubic Bezier curve from `from` through the two control points to
    // end, as lines short enough to look round at any size.
    void curveTo(const XlPoint& from, const XlPoint& c1, const XlPoint& c2, const XlPoint& end);
    // Closes the open subpath and gives its first point, where the pen goes
    // back to; nullopt when no subpath is open.
    std::optional<XlPoint> close();
    // A closed subpath of its own (a rectangle, an ellipse).
    void addClosed(XlPolygon ring);

    const std::vector<XlPolygon>& subpaths() const { return subpaths_; }
    const std::vector<bool>& closed() const { return closed_; }
    // The subpaths that enclose an area: three points or more.
    std::vector<XlPolygon> areas() const;

private:
    std::vector<XlPolygon> subpaths_;
    std::vector<bool> closed_;
    bool open_ = false;
};

}  // namespace render
