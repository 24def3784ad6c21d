// The operator tags and attribute ids of PCL XL that the reader looks at,
// and the names of all operators (for the unknown-command report).
#pragma once
#include <string>

namespace render::xl {

enum Operator {
    BeginSession = 0x41, EndSession = 0x42, BeginPage = 0x43, EndPage = 0x44, OpenDataSource = 0x48,
    CloseDataSource = 0x49, BeginFontHeader = 0x4F, ReadFontHeader = 0x50, EndFontHeader = 0x51, BeginChar = 0x52,
    ReadChar = 0x53, EndChar = 0x54, RemoveFont = 0x55, PopGS = 0x60, PushGS = 0x61, SetClipReplace = 0x62,
    SetBrushSource = 0x63, SetClipIntersect = 0x67, SetClipRectangle = 0x68, SetClipToPage = 0x69,
    SetColorSpace = 0x6A, SetCursor = 0x6B, SetCursorRel = 0x6C, SetFillMode = 0x6E, SetFont = 0x6F,
    SetPageDefaultCTM = 0x74, SetPageOrigin = 0x75, SetPageRotation = 0x76, SetPageScale = 0x77,
    SetPaintTxMode = 0x78, SetPenSource = 0x79, SetPenWidth = 0x7A, SetROP = 0x7B, SetSourceTxMode = 0x7C,
    CloseSubPath = 0x84, NewPath = 0x85, PaintPath = 0x86, BezierPath = 0x93, BezierRelPath = 0x95,
    Ellipse = 0x98, EllipsePath = 0x99, LinePath = 0x9B, LineRelPath = 0x9D, Rectangle = 0xA0,
    RectanglePath = 0xA1, Text = 0xA8, BeginImage = 0xB0, ReadImage = 0xB1, EndImage = 0xB2,
};

enum Attribute {
    PaletteDepth = 0x02, ColorSpace = 0x03, NullBrush = 0x04, NullPen = 0x05, PaletteData = 0x06,
    GrayLevel = 0x09, RgbColor = 0x0B, MediaSize = 0x25, Orientation = 0x28, PageAngle = 0x29,
    PageOrigin = 0x2A, PageScale = 0x2B, Rop3 = 0x2C, TxMode = 0x2D, CustomMediaSize = 0x2F,
    CustomMediaSizeUnits = 0x30, BoundingBox = 0x42, EndPoint = 0x45, FillMode = 0x46, PenWidth = 0x4B,
    Point = 0x4C, NumberOfPoints = 0x4D, PointType = 0x50, ControlPoint1 = 0x51, ControlPoint2 = 0x52,
    ClipRegion = 0x53, ColorDepth = 0x62, BlockHeight = 0x63, ColorMapping = 0x64, CompressMode = 0x65,
    DestinationSize = 0x67, SourceHeight = 0x6B, SourceWidth = 0x6C, StartLine = 0x6D, PadBytesMultiple = 0x6E,
    DataOrg = 0x82, Measure = 0x86, UnitsPerMeasure = 0x89, CharCode = 0xA2, CharDataSize = 0xA3,
    FontName = 0xA8, TextData = 0xAB, XSpacingData = 0xAF, YSpacingData = 0xB0,
};

// "PCL XL ArcPath" for an operator tag, "PCL XL operator 8Ah" for a
// tag that names none.
std::string OperatorName(int tag);

}  // namespace render::xl
