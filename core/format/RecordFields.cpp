/*
 * Gives the payload fields of each layout in offset order, as spans over static arrays that stay
 * valid for the program's life. Callers can keep the span without copying it.
 */
#include "RecordFields.h"

#include <array>

namespace kritz {

namespace {

using namespace field;

constexpr std::array PointFields{PointX, PointY};
constexpr std::array ColorPointFields{ColorPointColor, ColorPointX, ColorPointY};
constexpr std::array BoxFields{BoxTop, BoxLeft, BoxBottom, BoxRight};
constexpr std::array LineFields{LineX1, LineY1, LineX2, LineY2};
constexpr std::array PenWidthFields{Width};
constexpr std::array DrawingModesFields{PenMode, PenStyle, BrushStyle};
constexpr std::array ColorsFields{PenColor, BrushColor};
constexpr std::array PauseFields{Duration};

}

std::span<const RecordField> FieldsOf(Layout layout)
{
    switch (layout) {
    case Layout::Point:
        return PointFields;
    case Layout::ColorPoint:
        return ColorPointFields;
    case Layout::Box:
        return BoxFields;
    case Layout::Line:
        return LineFields;
    case Layout::PenWidth:
        return PenWidthFields;
    case Layout::DrawingModes:
        return DrawingModesFields;
    case Layout::Colors:
        return ColorsFields;
    case Layout::Pause:
        return PauseFields;
    // None, the layout of action 3 and of every uninterpreted action, has no fields, so a loop
    // over its span does nothing.
    case Layout::None:
        break;
    }
    return {};
}

}
