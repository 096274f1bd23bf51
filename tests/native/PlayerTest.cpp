// The player apart from any window: where the drawing lies in the frame, a
// folder played drawing after drawing, the notices for what cannot be played
// and their retry, the re-layout from the record reached, and the pace.
#include "ConvertScratch.h"
#include "Player.h"
#include "RasterCanvas.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kritz {
namespace {

// Time moves only when a test adds to `now`, so pauses and waits are exact and take no real time.
class VirtualClock final : public ReplayClock {
public:
    std::int64_t NowMs() override { return now; }
    std::int64_t now = 1000;
};

constexpr TColor Red = 0x0000FF;

// A red stroke from (40,40) to (600,450), followed by a pause of `pauseMs`. The records are built
// without a delay argument.
std::vector<DrawRecord> Stroke(std::uint32_t pauseMs)
{
    return {
        DrawRecord(GroupId::grPen, ActionId::acStrokeStart).Set(ColorPointLayout{Red, 40, 40}),
        DrawRecord(GroupId::grPen, ActionId::acStrokeTo).Set(ColorPointLayout{Red, 600, 450}),
        DrawRecord(GroupId::grPause, ActionId::acPause).Set(PauseRecord{pauseMs}),
    };
}

// Drawings by file name, and every name asked for.
struct FakeDrawings {
    // Only the file name is used, so any folder maps to the same drawings. An unknown name is
    // inserted into the map by operator[] and loads as a default LoadedDrawing.
    LoadedDrawing operator()(const std::string& path)
    {
        const std::string name = std::filesystem::path(path).filename().string();
        loads.push_back(name);
        return drawings[name];
    }
    std::map<std::string, LoadedDrawing> drawings;
    std::vector<std::string> loads;
};

using TestPlayer = CanvasPlayer<render::RasterCanvas>;

// The factory makes a raster canvas of the layout's size, so tests can read its pixels. `drawings`
// and `clock` are taken by reference and must outlive the player.
std::unique_ptr<TestPlayer> MakePlayer(const PlayerOptions& options, FakeDrawings& drawings, VirtualClock& clock,
                                       CanvasSize frame = {800, 600}, PixelRect screen = {0, 0, 800, 600},
                                       std::int64_t stepEveryMs = 16)
{
    return std::make_unique<TestPlayer>(
        options, [&drawings](const std::string& path) { return drawings(path); }, clock, stepEveryMs, frame, screen,
        [](const CanvasLayout& layout) {
            return std::make_unique<render::RasterCanvas>(layout.size.width, layout.size.height);
        });
}

// Steps the player on its own clock until `done`, at most `limitMs` later.
template <class Done>
bool RunUntil(Player& player, VirtualClock& clock, std::int64_t limitMs, const Done& done)
{
    // Each Step returns how long to wait. The clock jumps by that, clamped to 1–1000 ms, so a zero
    // return still moves time and a long one overshoots the limit by at most a second.
    const std::int64_t end = clock.now + limitMs;
    while (!done() && clock.now < end) {
        const std::int64_t wait = player.Step();
        clock.now += std::clamp<std::int64_t>(wait, 1, 1000);
    }
    // Returns false when the limit passes before `done`.
    return done();
}

TEST(Player, PlacesTheDrawingAtItsSizeOrFittedIntoTheScreen)
{
    std::vector<DrawRecord> records = Stroke(0);
    // Unfitted, the canvas takes the whole frame, and the origin 1280,0 puts the drawing's corner
    // at the primary screen's corner.
    PlayerOptions actual;
    // A frame over two monitors, the primary one on the right.
    const CanvasLayout a = PlaceDrawing(actual, records, {3200, 1080}, {1280, 0, 3200, 1080});
    EXPECT_EQ(a.size, (CanvasSize{3200, 1080}));
    EXPECT_EQ(std::tuple(a.left, a.top, a.originX, a.originY), std::tuple(0, 0, 1280, 0));

    PlayerOptions fitted;
    fitted.fit = true;
    // Fitted to the 1920-pixel-wide screen from 1280 to 3200: 1440x1080 is 640x480 times 2.25,
    // centred with (1920 - 1440) / 2 = 240 on each side. The recolour side grows from 11 to 24.75,
    // rounded to 25.
    const CanvasLayout f = PlaceDrawing(fitted, records, {3200, 1080}, {1280, 0, 3200, 1080});
    EXPECT_EQ(f.size, (CanvasSize{1440, 1080}));
    EXPECT_EQ(std::tuple(f.left, f.top, f.originX, f.originY), std::tuple(1280 + 240, 0, 0, 0));
    EXPECT_EQ(f.recolorSide, 25) << "11 pixels, scaled by 2.25";

    fitted.canvas = CanvasSize{320, 480};
    // A 320x480 canvas fitted to 600 high scales by 1.25 to 400x600, centred at (800 - 400) / 2 =
    // 200.
    const CanvasLayout c = PlaceDrawing(fitted, records, {800, 600}, {0, 0, 800, 600});
    EXPECT_EQ(c.size, (CanvasSize{400, 600}));
    EXPECT_EQ(std::tuple(c.left, c.top), std::tuple(200, 0));
}

TEST(Player, AFolderMovesOnAfterEachPassAndASingleDrawingRepeats)
{
    test::ScratchDir dir;
    // The files on disk are empty; FakeDrawings supplies their records by name. They are written
    // out of order so name order can show.
    for (const char* name : {"b.Krz", "a.Krz"})
        dir.Write(name, {});
    FakeDrawings drawings;
    drawings.drawings = {{"a.Krz", {Stroke(200), {}}}, {"b.Krz", {Stroke(200), {}}}};
    VirtualClock clock;
    PlayerOptions options;
    options.folder = dir.Path().string();
    options.holdEndMs = 500;
    auto player = MakePlayer(options, drawings, clock);
    // Three loads show a, b, then a again once the folder's pass ends.
    ASSERT_TRUE(RunUntil(*player, clock, 60'000, [&] { return drawings.loads.size() == 3; }));
    EXPECT_EQ(drawings.loads, (std::vector<std::string>{"a.Krz", "b.Krz", "a.Krz"}));

    PlayerOptions single;
    single.file = "a.Krz";
    FakeDrawings one;
    one.drawings = drawings.drawings;
    auto repeating = MakePlayer(single, one, clock);
    bool left = false;
    // `left` marks that playing has moved past record 0; a return to 0 afterwards means the pass
    // restarted.
    ASSERT_TRUE(RunUntil(*repeating, clock, 60'000, [&] {
        left = left || repeating->Engine()->PlayIndex() > 0;
        return left && repeating->Engine()->PlayIndex() == 0;
    })) << "the pass starts again";
    // A single drawing repeats without being loaded again.
    EXPECT_EQ(one.loads, (std::vector<std::string>{"a.Krz"}));
}

TEST(Player, TellsWhatCannotBePlayedOnceAndTriesAgain)
{
    FakeDrawings drawings;
    drawings.drawings = {{"bad.Krz", {{}, "cannot read 'bad.Krz'"}}, {"empty.Krz", {}},
                         {"cut.Krz", {Stroke(0), "'cut.Krz' ends in the middle of a record"}}};
    VirtualClock clock;
    PlayerOptions options;
    options.file = "bad.Krz";
    // A read error with no records: nothing plays, and the notice carries the error, the file and
    // true.
    auto player = MakePlayer(options, drawings, clock);
    EXPECT_FALSE(player->Playing());
    EXPECT_EQ(player->TakeNewNotice(), (PlayerNotice{"cannot read 'bad.Krz'", "bad.Krz", true}));
    EXPECT_TRUE(player->TakeRelaid());
    // The player waits NoticeMs before the next attempt, and the attempt loads the file again.
    EXPECT_EQ(player->Step(), Player::NoticeMs);
    clock.now += Player::NoticeMs;
    player->Step();
    EXPECT_EQ(drawings.loads.size(), 2u) << "tried again";
    EXPECT_EQ(player->TakeNewNotice(), std::nullopt) << "the same notice is told once";
    // The notice is handed out by TakeNewNotice once, yet stays shown through Notice().
    ASSERT_TRUE(player->Notice());

    // Once the file reads, the next retry plays it and clears the notice.
    drawings.drawings["bad.Krz"] = {Stroke(0), {}};
    clock.now += Player::NoticeMs;
    player->Step();
    EXPECT_TRUE(player->Playing());
    EXPECT_FALSE(player->Notice());

    options.file = "empty.Krz";
    auto empty = MakePlayer(options, drawings, clock);
    // No records and no error give a notice of their own, with false as its third field.
    EXPECT_EQ(empty->TakeNewNotice(), (PlayerNotice{"'empty.Krz' holds no drawing", "empty.Krz", false}));

    // What was read before a failure plays, the failure told all the same.
    options.file = "cut.Krz";
    auto cut = MakePlayer(options, drawings, clock);
    EXPECT_TRUE(cut->Playing());
    EXPECT_FALSE(cut->Notice());
    EXPECT_EQ(cut->TakeNewNotice(), (PlayerNotice{"'cut.Krz' ends in the middle of a record", "cut.Krz", true}));
}

TEST(Player, AResizeLaysTheDrawingOutAgainFromTheRecordReached)
{
    FakeDrawings drawings;
    std::vector<DrawRecord> two = Stroke(5000);
    const std::vector<DrawRecord> more = Stroke(5000);
    two.insert(two.end(), more.begin(), more.end());
    drawings.drawings = {{"a.Krz", {two, {}}}};
    VirtualClock clock;
    PlayerOptions options;
    options.file = "a.Krz";
    options.fit = true;
    auto player = MakePlayer(options, drawings, clock);
    // Stops once playing has passed record 0; the 5 s pauses keep the drawing from finishing.
    ASSERT_TRUE(RunUntil(*player, clock, 10'000, [&] { return player->Engine()->PlayIndex() > 0; }));
    const std::size_t reached = player->Engine()->PlayIndex();
    ASSERT_LT(reached, two.size());
    // Clears the flag left by the first layout, so the check after the resize sees only the
    // resize's.
    player->TakeRelaid();

    player->Resize({1280, 480}, {0, 0, 1280, 480});
    // Fitted to 480 high, the 640x480 drawing keeps scale 1 and is centred at (1280 - 640) / 2 =
    // 320. Play resumes from the same record.
    EXPECT_TRUE(player->TakeRelaid());
    EXPECT_EQ(player->Engine()->PlayIndex(), reached);
    EXPECT_EQ(player->GetCanvas()->Width(), 640);
    EXPECT_EQ(player->Layout().left, 320);
    // The stroke drawn before the resize is on the new canvas.
    EXPECT_EQ(player->GetCanvas()->Pixel(40, 40), Red);
}

TEST(Player, StepsAtTheReplaysSpeedAndAtMostOnceAFrame)
{
    FakeDrawings drawings;
    drawings.drawings = {{"a.Krz", {Stroke(1000), {}}}};
    for (const std::uint64_t speed : {1, 4}) {
        VirtualClock clock;
        PlayerOptions options;
        options.file = "a.Krz";
        options.speed = Speed{speed, 1};
        // Stepped every millisecond, so that no step is late.
        auto player = MakePlayer(options, drawings, clock, {800, 600}, {0, 0, 800, 600}, 0);
        // Index 3 is past the pause record, so the following Step reports what is left of the
        // pause: about 999 ms at speed 1, 249 at speed 4.
        while (player->Engine()->PlayIndex() < 3 && clock.now < 10'000) {
            player->Step();
            ++clock.now;
        }
        // The recorded second's pause after the stroke, less the millisecond gone.
        EXPECT_NEAR(static_cast<double>(player->Step()), 1000.0 / static_cast<double>(speed) - 1, 1) << speed;
    }

    VirtualClock clock;
    PlayerOptions options;
    options.file = "a.Krz";
    // With pauses cut to 0, Step returns 16, the frame interval MakePlayer gives by default.
    options.maxPauseMs = 0;
    auto fast = MakePlayer(options, drawings, clock);
    EXPECT_EQ(fast->Step(), 16) << "a replay whose waits are cut steps once a frame";
}

}
}
