/*
 * Plays one drawing or a folder of them. LoadNext frees the previous drawing, takes the next path
 * and reads it through the loader, then either shows a notice or passes the records to Lay. Lay
 * places a copy of the records and builds a fresh engine on a fresh canvas. Step retries a notice
 * once NoticeMs has passed and moves on once an engine ends. In this file the engine is reset
 * before its canvas is dropped or replaced.
 */
#include "Player.h"

#include <algorithm>
#include <new>
#include <random>

namespace kritz {

CanvasLayout PlaceDrawing(const PlayerOptions& options, std::span<DrawRecord> records, CanvasSize frame,
                          PixelRect screen)
{
    CanvasLayout layout;
    if (!options.fit) {
        layout.size = Place(frame, std::nullopt, false, records).canvas;
        layout.originX = screen.left;
        layout.originY = screen.top;
        return layout;
    }
    // A screen of zero or negative size still gives Place an area of at least 1 x 1.
    const CanvasSize area{std::max(screen.Width(), 1), std::max(screen.Height(), 1)};
    const Placement placed = Place(options.canvas.value_or(DefaultCanvasSize(records)), area, false, records);
    layout.size = placed.canvas;
    layout.left = screen.left + placed.left;
    layout.top = screen.top + placed.top;
    layout.recolorSide = placed.recolorSide;
    return layout;
}

Player::Player(PlayerOptions options, DrawingLoader loader, ReplayClock& clock, std::int64_t stepEveryMs,
               CanvasSize frame, PixelRect screen)
    : m_options(std::move(options))
    , m_loader(std::move(loader))
    , m_clock(clock)
    , m_replayClock(clock, m_options.speed)
    , m_stepEveryMs(stepEveryMs)
    , m_frame(frame)
    , m_screen(screen)
{
    // Only a folder gets a playlist, and its shuffle order is seeded anew from the random device.
    if (!m_options.folder.empty())
        m_playlist.emplace(m_options.folder, m_options.shuffle, std::random_device()());
}

Player::~Player() = default;

void Player::Start() { LoadNext(); }

void Player::Resize(CanvasSize frame, PixelRect screen)
{
    // An unchanged frame and screen leave the replay alone. Otherwise it is laid out again from
    // the record and pass it had reached; with no engine, only the relaid flag is set.
    if (frame == m_frame && screen == m_screen)
        return;
    m_frame = frame;
    m_screen = screen;
    m_relaid = true;
    if (m_engine)
        Lay(m_engine->PlayIndex(), m_engine->Pass());
}

std::int64_t Player::Step()
{
    const std::int64_t now = m_clock.NowMs();
    if (!m_engine && now >= m_retryAt)
        LoadNext();
    // With still no drawing, this waits until the notice's retry time and never returns a negative
    // wait.
    if (!m_engine)
        return std::max<std::int64_t>(m_retryAt - now, 0);
    if (now >= m_stepDue) {
        const std::int64_t wait = m_engine->Step();
        // At most once every m_stepEveryMs: what a step sooner draws is not
        // seen any sooner, and a replay that is behind, or whose waits are
        // cut to nothing, would take the whole processor.
        m_stepDue = wait == ReplayEngine::Idle
                        ? ReplayEngine::Idle
                        : std::max(m_clock.NowMs() + m_replayClock.BaseMs(wait), now + m_stepEveryMs);
    }
    // An ended replay is replaced at once, so the wait returned below belongs to the new drawing
    // or its notice.
    if (m_engine->Ended())
        LoadNext();
    if (!m_engine)
        return std::max<std::int64_t>(m_retryAt - m_clock.NowMs(), 0);
    return m_stepDue == ReplayEngine::Idle ? ReplayEngine::Idle
                                           : std::max<std::int64_t>(m_stepDue - m_clock.NowMs(), 0);
}

void Player::LoadNext()
{
    // The engine goes before its canvas. The old records are freed before the next file is read,
    // so two drawings are not kept at once.
    m_engine.reset();
    DropCanvas();
    m_records.clear();
    m_records.shrink_to_fit();
    std::string path = m_options.file;
    if (m_playlist) {
        const auto next = m_playlist->Next();
        if (!next)
            return Show({m_playlist->WhyEmpty(), "", false});
        path = next->string();
    }
    LoadedDrawing loaded;
    try {
        loaded = m_loader(path);
    } catch (const std::bad_alloc&) {
        loaded = {{}, "'" + path + "' is too large to replay"};
    }
    m_records = std::move(loaded.records);
    // With no records, the error's text is shown and marked unreadable; a readable file that holds
    // nothing gets its own sentence.
    if (m_records.empty())
        return Show({loaded.error.value_or("'" + path + "' holds no drawing"), path, loaded.error.has_value()});
    // What was read before a failure plays all the same, the failure told.
    if (loaded.error)
        m_newNotice = PlayerNotice{*loaded.error, path, true};
    m_notice.reset();
    Lay(0, 1);
}

void Player::Show(PlayerNotice notice)
{
    // A repeat of the notice already shown, as when the same file fails on every retry, is not
    // reported again.
    if (notice != m_notice)
        m_newNotice = notice;
    m_notice = std::move(notice);
    m_retryAt = m_clock.NowMs() + NoticeMs;
    m_relaid = true;
}

void Player::Lay(std::size_t index, std::uint64_t pass)
{
    // PlaceDrawing rescales records in place when fitting, so it gets a copy and m_records stays
    // as read for the next layout.
    std::vector<DrawRecord> records = m_records;
    m_layout = PlaceDrawing(m_options, records, m_frame, m_screen);
    // The old canvas goes before the new one comes: one canvas at a time.
    m_engine.reset();
    m_engine = std::make_unique<ReplayEngine>(MakeCanvas(m_layout), m_replayClock);
    m_engine->SetAveragedDelays(m_options.averagedDelays);
    m_engine->SetMaxWait(m_options.maxPauseMs);
    m_engine->SetHoldEnd(m_options.holdEndMs);
    m_engine->SetRecolorSide(m_layout.recolorSide);
    // A folder moves on after each pass; a single drawing starts again.
    m_engine->SetRepeat(!m_playlist);
    m_engine->SetRecords(std::move(records));
    m_engine->StartAt(index, pass);
    // A new engine steps at once instead of waiting out the old schedule.
    m_stepDue = m_clock.NowMs();
    m_relaid = true;
}

}
