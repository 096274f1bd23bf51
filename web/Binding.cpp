// The functions the page's script calls: plain C over Player handles, so
// that every element of a page drives its own drawing in one module.
#include "Player.h"
#include "Recorder.h"

#include "Text.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <string_view>

using kritz::web::Player;
using kritz::web::Recorder;

namespace {

// What the script hands over: a file's bytes, or a time as text.
std::vector<std::uint8_t>& Input()
{
    static std::vector<std::uint8_t> input;
    return input;
}

std::size_t& DirtyCount()
{
    static std::size_t count = 0;
    return count;
}

std::vector<std::uint32_t>& Starts()
{
    static std::vector<std::uint32_t> starts;
    return starts;
}

std::int32_t& DirtyBox()
{
    static std::int32_t box[4] = {};
    return box[0];
}

std::int64_t Time(double ms) { return static_cast<std::int64_t>(std::llround(ms)); }

std::uint64_t Ms(double ms) { return ms > 0 ? static_cast<std::uint64_t>(std::llround(ms)) : 0; }

}

extern "C" {

EMSCRIPTEN_KEEPALIVE Player* kz_new() { return new Player; }
EMSCRIPTEN_KEEPALIVE void kz_delete(Player* player) { delete player; }

// Room for `size` bytes for the next kz_load or kz_parse_ms.
EMSCRIPTEN_KEEPALIVE std::uint8_t* kz_input(std::size_t size)
{
    Input().assign(size, 0);
    return Input().data();
}

// 1 when the drawing was taken, 0 when refused; kz_message says why, or
// what was left out.
EMSCRIPTEN_KEEPALIVE int kz_load(Player* player)
{
    const bool loaded = player->Load(Input());
    std::vector<std::uint8_t>().swap(Input());
    return loaded;
}
EMSCRIPTEN_KEEPALIVE const char* kz_message(Player* player) { return player->Message().c_str(); }
EMSCRIPTEN_KEEPALIVE const char* kz_info(Player* player) { return player->Info().c_str(); }

// A time as krz render takes it ("800ms", "12.5s", "2m"), in ms; -1 for
// anything else.
EMSCRIPTEN_KEEPALIVE double kz_parse_ms()
{
    const auto& text = Input();
    const auto ms = kritz::ParseMilliseconds(
        kritz::TrimControls(std::string_view(reinterpret_cast<const char*>(text.data()), text.size())));
    return ms ? static_cast<double>(*ms) : -1;
}

// maxPauseMs < 0: no longest pause; fitWidth 0: the drawing's own size.
EMSCRIPTEN_KEEPALIVE void kz_set_options(Player* player, int averaged, double maxPauseMs, int fitWidth,
                                         int fitHeight)
{
    kritz::web::PlayOptions options;
    options.averagedDelays = averaged != 0;
    options.maxPauseMs = maxPauseMs < 0 || maxPauseMs >= kritz::NoMaxWait ? kritz::NoMaxWait
                                                                          : static_cast<std::uint32_t>(maxPauseMs);
    if (fitWidth > 0 && fitHeight > 0)
        options.fit = kritz::CanvasSize{fitWidth, fitHeight};
    player->SetOptions(options);
}

EMSCRIPTEN_KEEPALIVE double kz_duration(Player* player) { return static_cast<double>(player->Duration()); }
// `playing`: a step of playback, which takes no snapshots.
EMSCRIPTEN_KEEPALIVE void kz_seek(Player* player, double ms, int playing) { player->Seek(Ms(ms), playing == 0); }
EMSCRIPTEN_KEEPALIVE int kz_prepare(Player* player, double budgetMs) { return player->Prepare(budgetMs); }
EMSCRIPTEN_KEEPALIVE double kz_batch_step(Player* player, double ms, int forward)
{
    return static_cast<double>(player->BatchStep(Ms(ms), forward != 0));
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* kz_frame(Player* player) { return player->Frame(); }
EMSCRIPTEN_KEEPALIVE int kz_frame_width(Player* player) { return player->FrameSize().width; }
EMSCRIPTEN_KEEPALIVE int kz_frame_height(Player* player) { return player->FrameSize().height; }
// The boxes changed since the last call, left, top, right, bottom each;
// kz_dirty_count says how many.
EMSCRIPTEN_KEEPALIVE const std::int32_t* kz_take_dirty(Player* player)
{
    return player->TakeDirty(DirtyCount());
}
EMSCRIPTEN_KEEPALIVE int kz_dirty_count() { return static_cast<int>(DirtyCount()); }


// Draw mode: one Recorder per drawing. Times are ms on the page's clock.
EMSCRIPTEN_KEEPALIVE Recorder* kz_rec_new(int width, int height)
{
    return new Recorder(kritz::CanvasSize{width, height});
}
EMSCRIPTEN_KEEPALIVE void kz_rec_delete(Recorder* recorder) { delete recorder; }

// Room for `count` action starts for the next kz_rec_resume.
EMSCRIPTEN_KEEPALIVE std::uint32_t* kz_rec_starts_input(std::size_t count)
{
    Starts().assign(count, 0);
    return Starts().data();
}
// The recording's bytes come through kz_input, its action starts through
// kz_rec_starts_input.
EMSCRIPTEN_KEEPALIVE void kz_rec_resume(Recorder* recorder)
{
    recorder->Resume(Input(), Starts());
    std::vector<std::uint8_t>().swap(Input());
    Starts().clear();
}

// Colours are 0x00BBGGRR; styles and mode the format's ordinals.
EMSCRIPTEN_KEEPALIVE void kz_rec_settings(Recorder* recorder, std::uint32_t penColor, int penWidth, int penStyle,
                                          int penMode, std::uint32_t brushColor, int brushStyle)
{
    kritz::web::DrawSettings s;
    s.penColor = penColor & 0xFFFFFF;
    s.penWidth = std::max(penWidth, 1);
    s.penStyle = kritz::TPenStyle{static_cast<std::uint8_t>(std::clamp(penStyle, 0, kritz::PenStyleCount - 1))};
    s.penMode = kritz::TPenMode{static_cast<std::uint8_t>(std::clamp(penMode, 0, kritz::PenModeCount - 1))};
    s.brushColor = brushColor & 0xFFFFFF;
    s.brushStyle = kritz::TBrushStyle{static_cast<std::uint8_t>(std::clamp(brushStyle, 0, kritz::BrushStyleCount - 1))};
    recorder->SetSettings(s);
}

EMSCRIPTEN_KEEPALIVE void kz_rec_stroke(Recorder* recorder, int x, int y, double ms) { recorder->StartStroke(x, y, Time(ms)); }
EMSCRIPTEN_KEEPALIVE void kz_rec_stroke_to(Recorder* recorder, int x, int y, double ms) { recorder->StrokeTo(x, y, Time(ms)); }
// kind: 0 line, 1 rectangle, 2 ellipse, 3 rounded rectangle.
EMSCRIPTEN_KEEPALIVE void kz_rec_shape(Recorder* recorder, int kind, int x1, int y1, int x2, int y2, double ms)
{
    recorder->Shape(kritz::web::ShapeKind{std::clamp(kind, 0, 3)}, x1, y1, x2, y2, Time(ms));
}
EMSCRIPTEN_KEEPALIVE void kz_rec_fill(Recorder* recorder, int x, int y, double ms) { recorder->Fill(x, y, Time(ms)); }
EMSCRIPTEN_KEEPALIVE void kz_rec_recolor(Recorder* recorder, int x, int y, double ms) { recorder->Recolor(x, y, Time(ms)); }
EMSCRIPTEN_KEEPALIVE void kz_rec_clear(Recorder* recorder, double ms) { recorder->Clear(Time(ms)); }
EMSCRIPTEN_KEEPALIVE int kz_rec_undo(Recorder* recorder) { return recorder->Undo(); }
EMSCRIPTEN_KEEPALIVE int kz_rec_redo(Recorder* recorder) { return recorder->Redo(); }
EMSCRIPTEN_KEEPALIVE int kz_rec_can_undo(Recorder* recorder) { return recorder->CanUndo(); }
EMSCRIPTEN_KEEPALIVE int kz_rec_can_redo(Recorder* recorder) { return recorder->CanRedo(); }

EMSCRIPTEN_KEEPALIVE const std::uint8_t* kz_rec_bytes(Recorder* recorder) { return recorder->Bytes().data(); }
EMSCRIPTEN_KEEPALIVE int kz_rec_size(Recorder* recorder) { return static_cast<int>(recorder->Bytes().size()); }
// The action starts, kz_rec_starts_count of them.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* kz_rec_starts(Recorder* recorder)
{
    Starts() = recorder->ActionStarts();
    return Starts().data();
}
EMSCRIPTEN_KEEPALIVE int kz_rec_starts_count() { return static_cast<int>(Starts().size()); }

EMSCRIPTEN_KEEPALIVE const std::uint8_t* kz_rec_frame(Recorder* recorder) { return recorder->Frame(); }
EMSCRIPTEN_KEEPALIVE int kz_rec_width(Recorder* recorder) { return recorder->Size().width; }
EMSCRIPTEN_KEEPALIVE int kz_rec_height(Recorder* recorder) { return recorder->Size().height; }
// The box changed since the last call: left, top, right, bottom; empty
// (right <= left) when nothing was.
EMSCRIPTEN_KEEPALIVE const std::int32_t* kz_rec_take_dirty(Recorder* recorder)
{
    const auto box = recorder->TakeDirty();
    std::int32_t* out = &DirtyBox();
    out[0] = static_cast<std::int32_t>(box.left);
    out[1] = static_cast<std::int32_t>(box.top);
    out[2] = static_cast<std::int32_t>(box.right);
    out[3] = static_cast<std::int32_t>(box.bottom);
    return out;
}

}
