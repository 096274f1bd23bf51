// The replay's canvas on Windows: GDI drawing on an off-screen 32-bit DIB
// section, which the window presents. What was drawn survives the window
// being covered, and pixels are read from the bitmap, not the screen. GDI
// accumulates the bounds of what it draws, so that a present can copy only
// the part that changed.
#pragma once

#include "Handles.h"
#include "ReplayCanvas.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kritz::saver {

class GdiCanvas final : public ReplayCanvas {
public:
    // A white bitmap of width x height pixels whose drawing coordinates
    // (0, 0) lie at `origin` of it, and whose top-left pixel the window
    // shows at `position` of its client area.
    GdiCanvas(int width, int height, POINT origin, POINT position = {0, 0});
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    void SetPen(const TPen& pen) override;
    void SetBrush(const TBrush& brush) override;
    void MoveTo(std::int32_t x, std::int32_t y) override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void RoundRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                   std::int32_t y3) override;
    void FloodFill(std::int32_t x, std::int32_t y, TColor color) override;
    TColor Pixel(std::int32_t x, std::int32_t y) override;
    void SetPixel(std::int32_t x, std::int32_t y, TColor color) override;
    void FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
    Area Bounds() const override;

    // Copies `area` (client coordinates of the window, within the bitmap's
    // place) onto `target`.
    void Present(HDC target, const RECT& area);
    // The bitmap's pixels after GDI has finished drawing: row-major, top-down,
    // each 0x00RRGGBB as the DIB section keeps them.
    std::span<const std::uint32_t> Bits() const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Whether anything was drawn since the last TakeChanged.
    bool Changed() const;
    // The part drawn on since the last call, in client coordinates of the
    // window, or nothing.
    std::optional<RECT> TakeChanged();

private:
    void AddToChanged(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    std::optional<RECT> ChangedPart(UINT flags) const;

    int m_width;
    int m_height;
    POINT m_origin;
    POINT m_position;
    win::MemoryDC m_dc;
    win::UniqueBitmap m_bitmap;
    const std::uint32_t* m_bits = nullptr;
    std::optional<win::SelectedObject> m_bitmapSelection;
    std::optional<TPen> m_selectedPen;  // what m_pen draws with, once set
    win::UniquePen m_pen;
    std::optional<win::SelectedObject> m_penSelection;
    win::UniqueBrush m_brush;  // empty for the clear brush, which is a stock object
    std::optional<win::SelectedObject> m_brushSelection;
};

}
