/*
 * Maps each action to its payload layout, and builds and fills records. Every field is written
 * through the shared field table, so the typed setters and the generic Put agree on offsets and
 * sizes.
 */
#include "DrawRecord.h"

namespace kritz {

Layout LayoutOf(ActionId action)
{
    // Only the action byte decides the layout; the group plays no part here.
    switch (action) {
    case ActionId::acPoint1:
    case ActionId::acPoint2:
    case ActionId::acRecolor:
        return Layout::Point;
    case ActionId::acStrokeStart:
    case ActionId::acFloodFill:
    case ActionId::acStrokeTo:
        return Layout::ColorPoint;
    case ActionId::acEllipse:
    case ActionId::acRoundRect:
    case ActionId::acRectangle:
        return Layout::Box;
    case ActionId::acLine:
        return Layout::Line;
    case ActionId::acPenWidth:
        return Layout::PenWidth;
    case ActionId::acDrawModes:
        return Layout::DrawingModes;
    case ActionId::acColors:
        return Layout::Colors;
    case ActionId::acPause:
        return Layout::Pause;
    // Clear carries no payload, so it ends with every byte value not listed, at None.
    case ActionId::acClear:
        break;
    }
    return Layout::None;
}

// The payload bytes this leaves unwritten stay zero from the member's initialiser; the delay goes
// to bytes 2 and 3.
DrawRecord::DrawRecord(GroupId group, ActionId action, std::uint16_t delay)
{
    m_bytes[0] = static_cast<std::uint8_t>(group);
    m_bytes[1] = static_cast<std::uint8_t>(action);
    SetDelay(delay);
}

// Each setter returns the record so calls can chain after the constructor; the X and Y are each 4
// bytes, at 4 and 8.
DrawRecord& DrawRecord::Set(const PointLayout& p)
{
    Put(field::PointX, p.X);
    Put(field::PointY, p.Y);
    return *this;
}

DrawRecord& DrawRecord::Set(const ColorPointLayout& p)
{
    // The colour takes bytes 4 to 7, and the 16-bit coordinates take 8-9 and 10-11.
    Put(field::ColorPointColor, p.Color);
    Put(field::ColorPointX, p.X);
    Put(field::ColorPointY, p.Y);
    return *this;
}

DrawRecord& DrawRecord::Set(const BoxLayout& b)
{
    // Offsets 4, 6, 8 and 10 in turn; a value beyond 16 bits keeps only its low two bytes.
    Put(field::BoxTop, b.Top);
    Put(field::BoxLeft, b.Left);
    Put(field::BoxBottom, b.Bottom);
    Put(field::BoxRight, b.Right);
    return *this;
}

DrawRecord& DrawRecord::Set(const LineLayout& l)
{
    Put(field::LineX1, l.X1);
    Put(field::LineY1, l.Y1);
    Put(field::LineX2, l.X2);
    Put(field::LineY2, l.Y2);
    return *this;
}

DrawRecord& DrawRecord::Set(const PenWidthRecord& w)
{
    Put(field::Width, w.Width);
    return *this;
}

DrawRecord& DrawRecord::Set(const DrawingModesRecord& m)
{
    // One byte each at 4, 6 and 8; bytes 5, 7 and 9 to 11 keep whatever they held.
    Put(field::PenMode, m.PenMode);
    Put(field::PenStyle, m.PenStyle);
    Put(field::BrushStyle, m.BrushStyle);
    return *this;
}

DrawRecord& DrawRecord::Set(const ColorsRecord& c)
{
    Put(field::PenColor, c.PenColor);
    Put(field::BrushColor, c.BrushColor);
    return *this;
}

DrawRecord& DrawRecord::Set(const PauseRecord& p)
{
    // An unsigned 32-bit value at bytes 4 to 7; bytes 8 to 11 are left as they were.
    Put(field::Duration, p.Duration);
    return *this;
}

}
