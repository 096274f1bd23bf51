/*
 * Works out a drawing's canvas, reads sizes given as text, and fits a canvas into a frame of
 * another size. Place ties these together: it evens the frame's sides if asked, has FitCanvas
 * choose one factor and the canvas's centred place, then has FitRecords rescale the records in
 * place with that factor. The caller's records are changed only when a frame is given.
 */
#include "Fit.h"

#include "Pairs.h"
#include "Text.h"

#include <algorithm>

namespace kritz {

CanvasSize DefaultCanvasSize(std::span<const DrawRecord> records)
{
    // Starts at 640 x 480, so a drawing inside that area keeps it; an X of 700 raises right to 701
    // and gives 701 x 480.
    std::int64_t right = 640;
    std::int64_t bottom = 480;
    // Only where the replay draws: a record of no known kind, or a point
    // record, is passed over and would widen the canvas for nothing.
    for (const DrawRecord& r : records) {
        if (!IsDrawingRecord(r))
            continue;
        for (const RecordField& f : FieldsOf(LayoutOf(r.Action()))) {
            if (f.role == FieldRole::X)
                right = std::max(right, r.Get(f) + 1);
            else if (f.role == FieldRole::Y)
                bottom = std::max(bottom, r.Get(f) + 1);
        }
    }
    // Each side is capped here, however far a coordinate reaches.
    return {static_cast<int>(std::min<std::int64_t>(right, MaxCanvasSide)),
            static_cast<int>(std::min<std::int64_t>(bottom, MaxCanvasSide))};
}

std::optional<CanvasSize> ParseCanvasSize(std::string_view text)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto width = ParseInt32(text.substr(0, x));
    const auto height = ParseInt32(text.substr(x + 1));
    // For "1920x1080" the split is at index 4, giving 1920 and 1080, whose 2,073,600 pixels are
    // far below MaxSizePixels.
    if (!width || !height || *width < 1 || *height < 1 || *width > MaxSizeSide || *height > MaxSizeSide
        || std::int64_t{*width} * *height > MaxSizePixels)
        return std::nullopt;
    return CanvasSize{*width, *height};
}

Fit FitCanvas(CanvasSize canvas, CanvasSize frame)
{
    // The axis with the smaller ratio fills its side of the frame exactly;
    // the other is scaled by the same factor. Compared as products, not
    // quotients, so that equal ratios tie exactly.
    const bool byWidth = std::int64_t{frame.width} * canvas.height <= std::int64_t{frame.height} * canvas.width;
    Fit fit;
    // Canvas 640 x 480 into 1920 x 1200: 1920 * 480 = 921600 is not at most 1200 * 640 = 768000,
    // so the height decides, with 1200 / 480 = 2.5.
    fit.factor = byWidth ? Factor::Ratio(frame.width, canvas.width) : Factor::Ratio(frame.height, canvas.height);
    const auto scale = [&](int side, int limit) {
        // The lambda reads fit.factor by reference, so the factor must be set above before it is
        // called; the clamp keeps a side from 1 up to the frame's.
        return static_cast<int>(std::clamp<std::int64_t>(fit.factor.Product(side), 1, limit));
    };
    fit.scaled = byWidth ? CanvasSize{frame.width, scale(canvas.height, frame.height)}
                         : CanvasSize{scale(canvas.width, frame.width), frame.height};
    fit.recolorSide =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(fit.factor.Product(RecolorSide), 1, INT32_MAX));
    // Integer halves: 1920 - 1600 = 320 gives left 160; an odd difference puts the extra pixel on
    // the right or bottom.
    fit.left = (frame.width - fit.scaled.width) / 2;
    fit.top = (frame.height - fit.scaled.height) / 2;
    return fit;
}

void FitRecords(std::span<DrawRecord> records, const Factor& factor)
{
    for (DrawRecord& r : records) {
        for (const RecordField& f : FieldsOf(LayoutOf(r.Action()))) {
            if (!f.IsCoordinate() && f.role != FieldRole::Width)
                continue;
            const std::int64_t value = r.Get(f);
            // A 2-byte field gives 15 bits and a range of -32768 to 32767.
            const int bits = 8 * f.size - 1;
            const std::int64_t limit = (std::int64_t{1} << bits) - 1;
            std::int64_t scaled = std::clamp(factor.Product(static_cast<std::int32_t>(value)), -limit - 1, limit);
            // A width of 1 scaled by 0.25 rounds to 0 and is raised back to 1; a width of 0 stays
            // 0.
            if (f.role == FieldRole::Width && value >= 1)
                scaled = std::max<std::int64_t>(scaled, 1);
            r.Put(f, scaled);
        }
    }
}

Placement Place(CanvasSize canvas, std::optional<CanvasSize> frame, bool evenSides, std::span<DrawRecord> records)
{
    const auto even = [&](CanvasSize size) {
        // A frame of 1281 x 720 becomes 1282 x 720.
        if (evenSides)
            size = {size.width + size.width % 2, size.height + size.height % 2};
        return size;
    };
    // The frame is the evened canvas, while the canvas keeps its own size at 0, 0; the records
    // stay untouched.
    if (!frame)
        return {even(canvas), canvas};
    const CanvasSize shown = even(*frame);
    const Fit fit = FitCanvas(canvas, shown);
    FitRecords(records, fit.factor);
    // The chroma of 4:2:0 video starts on even pixels.
    const int align = evenSides ? ~1 : ~0;
    return {shown, fit.scaled, fit.left & align, fit.top & align, fit.recolorSide};
}

}
