/*
 * Implements the replay canvas with GDI calls on a memory DC that holds a top-down DIB section.
 * The constructor selects the bitmap, moves the viewport so that drawing coordinates map onto
 * bitmap pixels, whitens the bitmap and turns on bounds accumulation. Every drawing call then goes
 * straight to GDI on that DC. Pen and brush objects stay selected between calls, and each is
 * replaced only after its old selection is undone. Changed and TakeChanged read the accumulated
 * bounds in the window's client coordinates, and Present copies such an area to a window's DC.
 */
#include "GdiCanvas.h"

#include "Exceptions.h"

#include <algorithm>

namespace kritz::saver {

using namespace win;

namespace {

// Maps the pen mode to the GDI raster operation that SetROP2 sets; a value outside the listed
// modes draws as a plain copy.
int RopFor(TPenMode mode)
{
    switch (mode) {
    case TPenMode::pmBlack: return R2_BLACK;
    case TPenMode::pmWhite: return R2_WHITE;
    case TPenMode::pmNop: return R2_NOP;
    case TPenMode::pmNot: return R2_NOT;
    case TPenMode::pmCopy: return R2_COPYPEN;
    case TPenMode::pmNotCopy: return R2_NOTCOPYPEN;
    case TPenMode::pmMergePenNot: return R2_MERGEPENNOT;
    case TPenMode::pmMaskPenNot: return R2_MASKPENNOT;
    case TPenMode::pmMergeNotPen: return R2_MERGENOTPEN;
    case TPenMode::pmMaskNotPen: return R2_MASKNOTPEN;
    case TPenMode::pmMerge: return R2_MERGEPEN;
    case TPenMode::pmNotMerge: return R2_NOTMERGEPEN;
    case TPenMode::pmMask: return R2_MASKPEN;
    case TPenMode::pmNotMask: return R2_NOTMASKPEN;
    case TPenMode::pmXor: return R2_XORPEN;
    case TPenMode::pmNotXor: return R2_NOTXORPEN;
    }
    return R2_COPYPEN;
}

// Maps the pen style to a GDI pen style. psClear becomes PS_NULL, a pen that draws nothing, and
// any unlisted value falls back to solid.
int PenStyleFor(TPenStyle style)
{
    switch (style) {
    case TPenStyle::psSolid: return PS_SOLID;
    case TPenStyle::psDash: return PS_DASH;
    case TPenStyle::psDot: return PS_DOT;
    case TPenStyle::psDashDot: return PS_DASHDOT;
    case TPenStyle::psDashDotDot: return PS_DASHDOTDOT;
    case TPenStyle::psClear: return PS_NULL;
    case TPenStyle::psInsideFrame: return PS_INSIDEFRAME;
    }
    return PS_SOLID;
}

// Only hatched styles reach here, from SetBrush's default branch; any style not listed gets the
// diagonal cross.
int HatchFor(TBrushStyle style)
{
    switch (style) {
    case TBrushStyle::bsHorizontal: return HS_HORIZONTAL;
    case TBrushStyle::bsVertical: return HS_VERTICAL;
    case TBrushStyle::bsFDiagonal: return HS_FDIAGONAL;
    case TBrushStyle::bsBDiagonal: return HS_BDIAGONAL;
    case TBrushStyle::bsCross: return HS_CROSS;
    default: return HS_DIAGCROSS;
    }
}

}

// Sizes below one are raised to one, so a width of 0 still gives a bitmap one pixel wide.
GdiCanvas::GdiCanvas(int width, int height, POINT origin, POINT position)
    : m_width(std::max(width, 1))
    , m_height(std::max(height, 1))
    , m_origin(origin)
    , m_position(position)
    , m_dc(CreateCompatibleDC(nullptr))
{
    void* bits = nullptr;
    m_bitmap = win::CreateTopDownDib(m_dc.Get(), m_width, m_height, bits);
    // Without either handle the canvas cannot draw at all, so construction fails instead.
    if (!m_dc || !m_bitmap)
        throw EOSError("Out of system resources");
    // The pixels belong to the DIB section and stay valid while m_bitmap lives.
    m_bits = static_cast<const std::uint32_t*>(bits);
    m_bitmapSelection.emplace(m_dc.Get(), m_bitmap.Get());
    // Logical (0, 0) now lands on bitmap pixel `origin`, so every later call passes drawing
    // coordinates unchanged.
    SetViewportOrgEx(m_dc.Get(), origin.x, origin.y, nullptr);
    // The whole bitmap in drawing coordinates: with width 100, height 80 and origin (10, 20) this
    // is (-10, -20) to (90, 60).
    const RECT all{-origin.x, -origin.y, m_width - origin.x, m_height - origin.y};
    ::FillRect(m_dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // From here on GDI gathers the bounds of every drawing, fills and single
    // pixels included; the white start is the window's first paint.
    SetBoundsRect(m_dc.Get(), nullptr, DCB_ENABLE | DCB_RESET);
}

// The replay sets the pen for every point of a stroke, mostly to what it
// already is.
void GdiCanvas::SetPen(const TPen& pen)
{
    // An equal pen keeps the selected GDI pen and its raster mode, which saves a create, select
    // and delete for each point.
    if (pen == m_selectedPen)
        return;
    m_selectedPen = pen;
    // Deselect before the old pen goes.
    m_penSelection.reset();
    // DrawnStyle and DrawnWidth give what GDI draws with; the pen's colour is passed straight
    // through.
    m_pen.Reset(CreatePen(PenStyleFor(pen.DrawnStyle()), pen.DrawnWidth(), pen.Color()));
    // If CreatePen fails, the stock black pen is selected, so the DC always holds some pen.
    m_penSelection.emplace(m_dc.Get(), m_pen ? static_cast<HGDIOBJ>(m_pen.Get()) : GetStockObject(BLACK_PEN));
    SetROP2(m_dc.Get(), RopFor(pen.Mode()));
}

void GdiCanvas::SetBrush(const TBrush& brush)
{
    // Unlike SetPen, every call makes a new brush; the old selection is undone first, so the old
    // brush is out of the DC when it is replaced.
    m_brushSelection.reset();
    switch (brush.Style()) {
    case TBrushStyle::bsSolid:
        m_brush.Reset(CreateSolidBrush(brush.Color()));
        break;
    case TBrushStyle::bsClear:
        // No GDI brush is kept for the clear style; NULL_BRUSH stands in for it below.
        m_brush.Reset();
        break;
    default:
        m_brush.Reset(CreateHatchBrush(HatchFor(brush.Style()), brush.Color()));
        break;
    }
    m_brushSelection.emplace(m_dc.Get(), m_brush ? static_cast<HGDIOBJ>(m_brush.Get()) : GetStockObject(NULL_BRUSH));
    // A solid brush fills the gaps of dashed lines with its colour; hatches
    // let the picture show between their lines.
    if (brush.Style() == TBrushStyle::bsSolid) {
        SetBkMode(m_dc.Get(), OPAQUE);
        SetBkColor(m_dc.Get(), brush.Color());
    } else {
        SetBkMode(m_dc.Get(), TRANSPARENT);
    }
}

void GdiCanvas::MoveTo(std::int32_t x, std::int32_t y) { MoveToEx(m_dc.Get(), x, y, nullptr); }

void GdiCanvas::LineTo(std::int32_t x, std::int32_t y) { ::LineTo(m_dc.Get(), x, y); }

void GdiCanvas::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    ::Ellipse(m_dc.Get(), x1, y1, x2, y2);
    // The ellipse's box is added to the bounds that GDI gathered itself; see AddToChanged.
    AddToChanged(x1, y1, x2, y2);
}

void GdiCanvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    ::Rectangle(m_dc.Get(), x1, y1, x2, y2);
}

void GdiCanvas::RoundRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                          std::int32_t y3)
{
    ::RoundRect(m_dc.Get(), x1, y1, x2, y2, x3, y3);
    // The rounded rectangle's box counts as changed, as the ellipse's does.
    AddToChanged(x1, y1, x2, y2);
}

void GdiCanvas::FloodFill(std::int32_t x, std::int32_t y, TColor color)
{
    // FLOODFILLSURFACE fills the connected area that has exactly `color` with the selected brush,
    // starting at (x, y).
    ExtFloodFill(m_dc.Get(), x, y, color, FLOODFILLSURFACE);
}

// The colour comes from the off-screen bitmap, so whatever covers the window does not affect it.
TColor GdiCanvas::Pixel(std::int32_t x, std::int32_t y) { return GetPixel(m_dc.Get(), x, y); }

void GdiCanvas::SetPixel(std::int32_t x, std::int32_t y, TColor color) { SetPixelV(m_dc.Get(), x, y, color); }

void GdiCanvas::FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    const RECT r{left, top, right, bottom};
    ::FillRect(m_dc.Get(), &r, m_brush ? m_brush.Get() : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
}

ReplayCanvas::Area GdiCanvas::Bounds() const
{
    // This is the rectangle the constructor whitened: the bitmap's extent in drawing coordinates.
    return {-m_origin.x, -m_origin.y, m_width - m_origin.x, m_height - m_origin.y};
}

void GdiCanvas::Present(HDC target, const RECT& area)
{
    // GDI may batch calls, so flushing puts every pending drawing into the bitmap before the copy.
    GdiFlush();
    // The source is given in drawing coordinates because the DC's viewport is moved. Client x
    // minus position gives the bitmap pixel, and minus origin gives the drawing coordinate. With
    // position (50, 0), origin (10, 0) and area.left 60, the copy starts at pixel 10, drawing x 0.
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, m_dc.Get(),
           area.left - m_position.x - m_origin.x, area.top - m_position.y - m_origin.y, SRCCOPY);
}

std::span<const std::uint32_t> GdiCanvas::Bits() const
{
    GdiFlush();
    // The count is multiplied in size_t, so width times height of a large bitmap cannot overflow
    // int.
    return {m_bits, static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height)};
}

// Wine's GDI leaves some pixels of thin curves out of the bounds it gathers,
// though it draws them inside the shape's box: the whole box counts.
void GdiCanvas::AddToChanged(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    // The corners may come in either order; the box is normalised so that left <= right and top <=
    // bottom before it is accumulated.
    const RECT box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    SetBoundsRect(m_dc.Get(), &box, DCB_ACCUMULATE);
}

// Flags of 0 read the bounds without resetting them, so Changed can be asked any number of times.
bool GdiCanvas::Changed() const { return ChangedPart(0).has_value(); }

// DCB_RESET empties the bounds after reading them, so the next call sees only later drawing.
std::optional<RECT> GdiCanvas::TakeChanged() { return ChangedPart(DCB_RESET); }

std::optional<RECT> GdiCanvas::ChangedPart(UINT flags) const
{
    // GDI gives the bounds in drawing coordinates, clipped to the bitmap:
    // drawing wholly outside it leaves them empty.
    RECT bounds;
    // Without DCB_SET, nothing has been accumulated since the last reset.
    if ((GetBoundsRect(m_dc.Get(), &bounds, flags) & DCB_SET) != DCB_SET)
        return std::nullopt;
    // The RECT's two corners are converted as a pair of POINTs, from drawing coordinates to bitmap
    // pixels.
    LPtoDP(m_dc.Get(), reinterpret_cast<POINT*>(&bounds), 2);
    if (IsRectEmpty(&bounds))
        return std::nullopt;
    // Bitmap pixels become client coordinates. With origin (10, 20) and position (5, 5), drawing
    // bounds (0, 0)-(4, 4) become pixels (10, 20)-(14, 24) and client (15, 25)-(19, 29).
    OffsetRect(&bounds, m_position.x, m_position.y);
    return bounds;
}

}
