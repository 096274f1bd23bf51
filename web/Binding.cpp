// The functions the page's script calls: plain C over Player handles, so
// that every element of a page drives its own drawing in one module.
#include "Player.h"

#include "Text.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <string_view>

using kritz::web::Player;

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

}
