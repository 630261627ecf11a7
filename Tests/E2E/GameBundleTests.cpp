#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 480;

// The game's bundle (Content/Game): the title menu, and a match level that the quick-match button loads. Each
// test plays a bundle folder of its own that links to the built data folder: the title menu keeps its text
// file beside the bundle folder, in the test's temporary folder then, out of the way of tests run beside it,
// and reads its remote text from there, linked to the built one.
class GameBundle : public testing::Test
{
protected:
    fs::path root;
    // The player's frame times, taken in turn.
    std::vector<double> frameTimes = {0.033};
    // The level of the build settings the player starts in; empty: level 0, the title menu.
    std::string startLevel;
    // Environment additions of the player's runs; without XDG_DATA_HOME each run has fresh preferences.
    std::vector<std::string> environment;

    void SetUp() override
    {
        root = FreshTestFolder("tavik-game");
        fs::create_directories(root / "bundle");
        fs::create_directory_symlink(TAVIK_BINARY_DIR "/game-bundle/Data", root / "bundle" / "Data");
        fs::create_symlink(TAVIK_BINARY_DIR "/TitleLine.txt", root / "TitleLine.txt");
    }

    void TearDown() override { fs::remove_all(root); }

    // Plays the bundle headless for `frames` frames with the replay, writing the frames asked for as
    // root/<frame>.png; the run is stopped after `timeoutSeconds`.
    ProcessResult Play(int frames, const std::vector<int>& shotFrames, const std::string& replay,
                       int timeoutSeconds = 120)
    {
        std::ofstream(root / "touches.replay") << replay;
        std::ostringstream times;
        for (size_t i = 0; i < frameTimes.size(); ++i)
            times << (i == 0 ? "" : ",") << frameTimes[i];
        std::vector<std::string> arguments = {"--bundle", (root / "bundle").string(), "--headless", "--fixed-dt",
                                              times.str(), "--frames", std::to_string(frames), "--replay",
                                              (root / "touches.replay").string()};
        if (!startLevel.empty())
            arguments.insert(arguments.end(), {"--level", startLevel});
        for (const int frame : shotFrames)
            arguments.insert(arguments.end(), {"--screenshot", std::to_string(frame) + ":" + Shot(frame).string()});
        return PlayWithoutSound(TAVIK_PLAYER_PATH, arguments, timeoutSeconds, environment);
    }

    fs::path Shot(int frame) const { return root / (std::to_string(frame) + ".png"); }

    static std::vector<uint8_t> Pixels(const fs::path& shot) { return ReadScreenshot(shot, kWidth, kHeight); }
};

// One replay line: a touch phase of `finger` at (x, y) in `frame`.
std::string TouchLine(int frame, const char* phase, int finger, int x, int y)
{
    return std::to_string(frame) + " touch " + phase + " " + std::to_string(finger) + " " + std::to_string(x) + " " +
           std::to_string(y) + "\n";
}

// A finger put down at the first point in `frame`, moved through the others a frame each, lifted at the last.
std::string DragLines(int frame, const std::vector<std::pair<int, int>>& points, int finger = 1)
{
    std::string lines;
    for (size_t i = 0; i < points.size(); ++i)
        lines += TouchLine(frame++, i == 0 ? "began" : "moved", finger, points[i].first, points[i].second);
    return lines + TouchLine(frame, "ended", finger, points.back().first, points.back().second);
}

// The throw gesture: up from the throw box in six steps, lifted about 110 pixels from the top, where it
// reaches the target.
const std::vector<std::pair<int, int>> kThrowPath = {{200, 380}, {200, 335}, {200, 290}, {200, 245},
                                                     {200, 200}, {200, 155}, {200, 110}};

// A replay written by game time: each event goes to the first frame whose clock reaches its time, and the
// touches of one gesture go to consecutive frames.
class TimedReplay
{
public:
    explicit TimedReplay(const std::vector<double>& frameTimes) : times(frameTimes) {}

    // The frame (from 1) at whose start the clock first reaches `seconds`.
    int FrameAt(double seconds) const
    {
        double clock = 0.0;
        int frame = 1;
        for (; clock + 1e-9 < seconds; ++frame)
            clock += times[static_cast<size_t>(frame - 1) % times.size()];
        return frame;
    }

    // A finger put down and lifted a frame later.
    TimedReplay& Tap(double seconds, int x, int y, int finger = 1)
    {
        const int frame = FrameAt(seconds);
        text += TouchLine(frame, "began", finger, x, y) + TouchLine(frame + 1, "ended", finger, x, y);
        return *this;
    }

    // A finger put down at the first point, moved through the others a frame each, lifted at the last.
    TimedReplay& Drag(double seconds, const std::vector<std::pair<int, int>>& points, int finger = 1)
    {
        text += DragLines(FrameAt(seconds), points, finger);
        return *this;
    }

    // The throw gesture. Returns the frame in which the finger drags through the middle of the screen.
    int Throw(double seconds)
    {
        Drag(seconds, kThrowPath);
        return FrameAt(seconds) + 5;
    }

    const std::string& Text() const { return text; }

private:
    std::vector<double> times;
    std::string text;
};

// A throw gesture lifted at 180 pixels from the top: it comes to rest at the target.
const std::vector<std::pair<int, int>> kTargetThrow = {{200, 380}, {200, 360}, {200, 330}, {200, 300},
                                                       {200, 270}, {200, 240}, {200, 210}, {200, 180}};

// Frame times the time-dependent runs are played at: a physics step (0.02 s) in every frame, frames shorter
// than the step, and frames of changing length around it.
struct FramePace
{
    const char* name;
    std::vector<double> seconds;
};
const FramePace kFramePaces[] = {
    {"Frames33ms", {0.033}}, {"Frames16ms", {0.0165}}, {"ChangingFrames", {0.0165, 0.045, 0.007, 0.033}}};

std::string PaceName(const testing::TestParamInfo<FramePace>& info) { return info.param.name; }
void PrintTo(const FramePace& pace, std::ostream* out) { *out << pace.name; }

const uint8_t* At(const std::vector<uint8_t>& pixels, int x, int y)
{
    return &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
}

// Pixels in [x0, x1) x [y0, y1) for which the test holds.
int CountIn(const std::vector<uint8_t>& pixels, int x0, int y0, int x1, int y1,
            const std::function<bool(const uint8_t*)>& test)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += test(At(pixels, x, y)) ? 1 : 0;
    return count;
}

bool NearColour(const uint8_t* pixel, int r, int g, int b)
{
    return std::abs(pixel[0] - r) <= 8 && std::abs(pixel[1] - g) <= 8 && std::abs(pixel[2] - b) <= 8;
}

// Red rocks are lit from (0.85, 0.12, 0.1), blue ones from (0.12, 0.3, 0.9): one strong channel.
bool IsRedRock(const uint8_t* pixel) { return pixel[0] > 200 && pixel[1] < 90 && pixel[2] < 90; }
bool IsBlueRock(const uint8_t* pixel) { return pixel[2] > 200 && pixel[0] < 90 && pixel[1] < 150; }
// Each level's ice is a pale grey of its own tint: every channel bright, none far from the others.
bool IsIce(const uint8_t* pixel)
{
    const int low = std::min({pixel[0], pixel[1], pixel[2]});
    const int high = std::max({pixel[0], pixel[1], pixel[2]});
    return low > 120 && high - low < 60;
}
// Text of the heads-up lines: white glyphs over the dark strip along the bottom.
bool IsHudText(const uint8_t* pixel) { return pixel[0] > 180 && pixel[1] > 180 && pixel[2] > 180; }
// The throw area's frame (250, 210, 60): red and green high, blue low.
bool IsThrowAreaYellow(const uint8_t* pixel) { return pixel[0] > 200 && pixel[1] > 160 && pixel[2] < 110; }
// The labels' ice (190, 220, 245) over the dark band.
bool IsLabelIce(const uint8_t* pixel) { return NearColour(pixel, 190, 220, 245); }

// The picture with the rectangle [x0, x1) x [y0, y1) painted black: where rocks come turned at random about
// their axes, their part of a view is left out of a golden comparison.
std::vector<uint8_t> Blanked(std::vector<uint8_t> pixels, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            uint8_t* pixel = pixels.data() + (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
            pixel[0] = pixel[1] = pixel[2] = 0;
            pixel[3] = 255;
        }
    return pixels;
}

// The title menu without its bottom text line: the line shows a download's text once the download is done,
// which a frame count cannot promise under load.
testing::AssertionResult MatchesTitleMenuWithoutItsLine(const std::vector<uint8_t>& pixels)
{
    return MatchesGoldenImage("Tests/E2E/Goldens/GameTitleMenuWithoutLine.png", Blanked(pixels, 0, 400, 285, 460),
                              kWidth, kHeight, {8, 0.005});
}

// Pixels in [x0, x1) x [y0, y1) whose colour differs between the two pictures.
int DifferingIn(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += std::equal(At(a, x, y), At(a, x, y) + 3, At(b, x, y)) ? 0 : 1;
    return count;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

void ExpectCleanRun(const ProcessResult& play)
{
    const std::string log = play.output + play.errors;
    EXPECT_EQ(log.find("couldn't be found"), std::string::npos) << log;
    EXPECT_EQ(log.find("Couldn't load the script"), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    // The title menu's remote text is read from beside the bundle folder, without a download error.
    EXPECT_EQ(log.find("error when downloading"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to connect"), std::string::npos) << log;
}

// The title screen: its picture with the three buttons and the remote-text switch showing on. A tap off
// the buttons leaves it as it is.
TEST_F(GameBundle, TheTitleMenuShowsAndStaysForATapOffItsButtons)
{
    const ProcessResult play = Play(300, {10, 75, 300}, "40 touch began 1 160 150\n41 touch ended 1 160 150\n");
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);
    const std::vector<uint8_t> title = Pixels(Shot(10));
    // The picture's own colours, drawn unlit and opaque: the quick-match button's fill (190, 220, 245) left
    // of its text, its white frame, and the dark blue (8, 14, 40) of the picture's bottom band.
    EXPECT_TRUE(NearColour(At(title, 45, 226), 190, 220, 245));
    EXPECT_TRUE(NearColour(At(title, 38, 226), 255, 255, 255));
    EXPECT_TRUE(NearColour(At(title, 20, 460), 8, 14, 40));
    EXPECT_TRUE(MatchesTitleMenuWithoutItsLine(title));
    EXPECT_TRUE(MatchesTitleMenuWithoutItsLine(Pixels(Shot(75))));
    // By then the remote text has been read and shows on the bottom line.
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameTitleMenu.png", Pixels(Shot(300)), kWidth, kHeight,
                                   {8, 0.005}));
}

// Parametrised by the frame times the player runs at.
class GameBundleAtPace : public GameBundle, public testing::WithParamInterface<FramePace>
{
protected:
    void SetUp() override
    {
        GameBundle::SetUp();
        frameTimes = GetParam().seconds;
    }
};

// After a throw that reached the target: the red rock left the spawn point, the blue rock waits there, and
// far down the ice the red rock adds to the red of the target's inner ring.
void ExpectTheRockReachedTheTarget(const std::vector<uint8_t>& ready, const std::vector<uint8_t>& next)
{
    EXPECT_EQ(CountIn(next, 100, 260, 220, 380, IsRedRock), 0) << "the red rock left the spawn point";
    EXPECT_GT(CountIn(next, 100, 260, 220, 380, IsBlueRock), 2000) << "the blue rock at the spawn point";
    EXPECT_GE(CountIn(next, 100, 55, 220, 100, IsRedRock), CountIn(ready, 100, 55, 220, 100, IsRedRock) + 12)
        << "the red rock at the target";
}

// A tap on the quick-match button loads a match level; a tap skips its opening; the controller spawns the
// first (red) rock and hands it to the aiming marker; a throw gesture, up from the throw box and lifted
// above the middle, sends the rock down the ice to the target, where it comes to rest; the controller
// then spawns the next (blue) rock and the heads-up line shows the second throw of the round. Frames shorter
// than the physics step, or of changing length, do not stop the sliding rock.
TEST_P(GameBundleAtPace, AQuickMatchThrowSendsTheRockToTheTargetAndTheNextRockComes)
{
    TimedReplay replay(frameTimes);
    replay.Tap(0.33, 160, 226).Tap(1.98, 160, 240);
    replay.Drag(2.64, kTargetThrow);
    const int readyFrame = replay.FrameAt(2.475);
    const int dragFrame = replay.FrameAt(2.64) + 6;
    const int nextFrame = replay.FrameAt(11.55);
    const int lastFrame = replay.FrameAt(16.5);
    const ProcessResult play = Play(lastFrame, {readyFrame, dragFrame, nextFrame, lastFrame}, replay.Text());
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);

    const std::vector<uint8_t> ready = Pixels(Shot(readyFrame));
    EXPECT_FALSE(NearColour(At(ready, 45, 226), 190, 220, 245)) << "the title menu is gone";
    EXPECT_GT(CountIn(ready, 0, 150, 320, 450, IsIce), 30000) << "the ice fills the lower screen";
    EXPECT_GT(CountIn(ready, 100, 260, 220, 380, IsRedRock), 2000) << "the red rock at the spawn point";
    // The marker's aim point (1, 0.85, 0.2) ahead of the rock.
    EXPECT_GT(CountIn(ready, 140, 130, 180, 190, [](const uint8_t* p) { return p[0] > 200 && p[1] > 170 && p[2] < 120; }),
              20);

    // While the finger drags, the force gauge is drawn at the right.
    const std::vector<uint8_t> dragging = Pixels(Shot(dragFrame));
    EXPECT_GT(CountIn(dragging, 240, 30, 320, 280, [](const uint8_t* p) { return p[1] > 150 && p[2] < 110; }), 500);

    const std::vector<uint8_t> next = Pixels(Shot(nextFrame));
    const std::vector<uint8_t> later = Pixels(Shot(lastFrame));
    ExpectTheRockReachedTheTarget(ready, next);
    // At rest: resting bodies still settle by a few pixels' worth, a sliding rock moves thousands.
    EXPECT_LT(DifferingIn(next, later, 0, 24, 320, 456), 50) << "everything on the ice at rest";
    // The score line (round 1 of 1) stays; the progress line moves on by one throw.
    EXPECT_GT(CountIn(next, 0, 458, 120, 480, IsHudText), 10);
    EXPECT_EQ(DifferingIn(ready, next, 0, 458, 120, 480), 0);
    EXPECT_GT(CountIn(next, 200, 458, 320, 480, IsHudText), 10);
    EXPECT_GT(DifferingIn(ready, next, 200, 458, 320, 480), 10);
}

// A whole quick match, played by a throw gesture every 3.3 s (each lifted high enough to reach the target)
// and a tap on the match-result panel's continue band every 3.3 s from 132 s on: the rounds end with their
// result screens (closed by the next lifted finger), the match ends with the winner's panel, and the
// continue band brings the title menu back. The quick match is one round of 8 rocks on a fresh install (its
// settings slot's defaults); a tie adds a round.
TEST_P(GameBundleAtPace, AQuickMatchPlayedToItsEndReturnsToTheTitleMenu)
{
    TimedReplay replay(frameTimes);
    replay.Tap(0.33, 160, 226).Tap(1.98, 160, 240);
    for (double at = 2.64; at < 396; at += 3.3)
    {
        replay.Throw(at);
        if (at >= 132)
            replay.Tap(at + 1.65, 160, 455, 2);
    }
    const int lastFrame = replay.FrameAt(462);
    // About 15 s at 0.033 s a frame here; slower machines get room.
    const ProcessResult play = Play(lastFrame, {lastFrame}, replay.Text(), 600);
    const std::string log = play.output + play.errors;
    ASSERT_EQ(play.exitStatus, 0) << log;
    ExpectCleanRun(play);
    // The title menu, the match level and the title menu again.
    EXPECT_EQ(Count(log, "End Load File completely"), 3U) << log;
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameTitleMenu.png", Pixels(Shot(lastFrame)), kWidth, kHeight,
                                   {8, 0.005}));
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, GameBundleAtPace, testing::ValuesIn(kFramePaces), PaceName);

// The sides' colours on the score line: red (0.9, 0.15, 0.1) and blue (0.2, 0.4, 1).
bool IsRedScore(const uint8_t* pixel) { return pixel[0] > 150 && pixel[1] < 90 && pixel[2] < 90; }
bool IsBlueScore(const uint8_t* pixel) { return pixel[2] > 150 && pixel[0] < 110; }

// The bottom band of a view alone, the score and throws' lines with their labels: what lies above it depends
// on where the rocks came to rest.
std::vector<uint8_t> BottomBand(const std::vector<uint8_t>& pixels) { return Blanked(pixels, 0, 0, kWidth, 438); }

// A throw gesture lifted near the top of the screen: the rock slides past the target and scores nothing.
const std::vector<std::pair<int, int>> kHardThrow = {{200, 380}, {200, 320}, {200, 260}, {200, 200},
                                                     {200, 140}, {200, 80},  {200, 20}};

// A custom match of two rocks a round and two rounds. Red wins the first round (both throws reach the
// target, red's nearer), blue the second (red's throw slides past the target); the tie adds a third round,
// which blue opens and red wins. The score line gives each played round's number the colour of the side
// that scored it, column by column: red's "-1" over the first two columns, blue's "1" in the third. The
// match ends on the winner's panel, whose winner line reads on its dark band. A tap far from the throw box
// and high on the screen closes each round's result.
TEST_P(GameBundleAtPace, TheScoreLineShowsWhoScoredEachRoundAndTheMatchEndsOnTheWinnersPanel)
{
    TimedReplay replay(frameTimes);
    replay.Tap(0.33, 160, 284).Tap(2.64, 175, 370).Tap(3.3, 160, 440).Tap(5.61, 160, 240);
    const std::vector<std::vector<std::pair<int, int>>> rounds[] = {
        {kThrowPath, kThrowPath}, {kHardThrow, kThrowPath}, {kHardThrow, kThrowPath}};
    std::vector<int> afterRounds;
    double at = 8.25;
    for (const auto& throws : rounds)
    {
        replay.Drag(at, throws[0]).Drag(at + 11.55, throws[1]).Tap(at + 23.43, 160, 100);
        afterRounds.push_back(replay.FrameAt(at + 24.42));
        at += 24.75;
    }
    const int overFrame = replay.FrameAt(at + 2.0);
    const ProcessResult play = Play(overFrame, {afterRounds[0], afterRounds[1], overFrame}, replay.Text(), 300);
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);

    const auto count = [](const std::vector<uint8_t>& pixels, int column, int glyphs, bool (*test)(const uint8_t*)) {
        // The score line's glyphs are 12 pixels apart from x 2.
        return CountIn(pixels, 2 + 12 * column, 458, 2 + 12 * (column + glyphs), kHeight, test);
    };
    const std::vector<uint8_t> first = Pixels(Shot(afterRounds[0]));
    EXPECT_GT(count(first, 0, 2, IsRedScore), 40) << "red's -1";
    EXPECT_EQ(count(first, 0, 3, IsBlueScore), 0);
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameScoreRedRound.png", BottomBand(first), kWidth, kHeight,
                                   {8, 0.005}));
    const std::vector<uint8_t> second = Pixels(Shot(afterRounds[1]));
    EXPECT_GT(count(second, 0, 2, IsRedScore), 40) << "red's -1";
    EXPECT_EQ(count(second, 0, 2, IsBlueScore), 0);
    EXPECT_GT(count(second, 2, 1, IsBlueScore), 30) << "blue's 1";
    EXPECT_EQ(count(second, 2, 1, IsRedScore), 0);
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameScoreBlueRound.png", BottomBand(second), kWidth, kHeight,
                                   {8, 0.005}));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameMatchOver.png", Pixels(Shot(overFrame)), kWidth, kHeight,
                                   {8, 0.005}));
}

// The spin dial's arrows (1, 0.6, 0.1) beside the waiting rock: red high, green half, blue low.
bool IsSpinArrow(const uint8_t* pixel) { return pixel[0] > 200 && pixel[1] > 100 && pixel[1] < 190 && pixel[2] < 80; }

// Once the in-game menu has gone: the red rock waits behind the throw area with the dial untouched, and a throw
// then sends it straight to the target.
void ExpectAStraightThrowAfterTheMenu(const std::vector<uint8_t>& ready, const std::vector<uint8_t>& next)
{
    EXPECT_GT(CountIn(ready, 158, 327, 243, 422, IsThrowAreaYellow), 600) << "the marker waits for a throw";
    EXPECT_GT(CountIn(ready, 100, 260, 220, 380, IsRedRock), 2000) << "the red rock waits behind it";
    EXPECT_LT(CountIn(ready, 100, 180, 300, 320, IsSpinArrow), 10) << "no spin arrow";
    ExpectTheRockReachedTheTarget(ready, next);
}

// What a finger does while the in-game menu is open: a throw gesture in the throw box, under the menu; or a
// second finger low on the screen, where it turns the spin dial, under the menu and again under its help.
struct MenuTouches
{
    const char* name;
    bool throwGesture;
};
const MenuTouches kMenuTouches[] = {{"ThrowGesture", true}, {"FingerLowOnTheScreen", false}};
void PrintTo(const MenuTouches& touches, std::ostream* out) { *out << touches.name; }

class GameBundleMenuTouches : public GameBundle, public testing::WithParamInterface<std::tuple<MenuTouches, FramePace>>
{
};

std::string MenuTouchesName(const testing::TestParamInfo<std::tuple<MenuTouches, FramePace>>& info)
{
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

// The pause button opens the in-game menu while the match runs on behind it. Touches on the menu and on its
// help, whose close band lies low on the screen too, reach nothing of the match: after resume the red rock
// still waits behind the throw area with the dial untouched, and a throw sends it straight to the target.
TEST_P(GameBundleMenuTouches, ReachNothingOfTheMatch)
{
    const MenuTouches& touches = std::get<0>(GetParam());
    frameTimes = std::get<1>(GetParam()).seconds;
    TimedReplay replay(frameTimes);
    replay.Tap(0.33, 160, 226).Tap(1.98, 160, 240);
    replay.Tap(2.64, 15, 12);
    // The menu shows a second after the pause button, the help a second after its button.
    if (touches.throwGesture)
        replay.Throw(3.96);
    else
        replay.Tap(4.62, 300, 400, 2);
    replay.Tap(5.28, 160, 204);
    if (!touches.throwGesture)
        replay.Tap(6.6, 300, 400, 2);
    replay.Tap(7.26, 160, 455);
    // The help has gone by 8.4 s; resume gives the display back a second after the tap, faded in by 10.9 s.
    replay.Tap(8.91, 160, 146);
    const int readyFrame = replay.FrameAt(11.22);
    replay.Drag(11.22, kTargetThrow);
    const int nextFrame = replay.FrameAt(20.46);
    const ProcessResult play = Play(nextFrame, {readyFrame, nextFrame}, replay.Text());
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);
    ExpectAStraightThrowAfterTheMenu(Pixels(Shot(readyFrame)), Pixels(Shot(nextFrame)));
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, GameBundleMenuTouches,
                         testing::Combine(testing::ValuesIn(kMenuTouches),
                                          testing::ValuesIn(kFramePaces, kFramePaces + 2)),
                         MenuTouchesName);

// A match level reached through the custom-match menu: the level carousel swiped left that many times in the
// first layout, or, for the fourth level, in the second layout (the first layout's back button pages to it);
// each level has a sky colour of its own.
struct MatchLevel
{
    const char* name;
    int swipes;
    bool secondLayout;
    int sky[3];
};
const MatchLevel kMatchLevels[] = {{"Level1", 0, false, {25, 36, 64}},
                                   {"Level2", 1, false, {56, 31, 66}},
                                   {"Level3", 2, false, {20, 51, 36}},
                                   {"Level4", 1, true, {5, 8, 20}}};

class GameBundleLevel : public GameBundle, public testing::WithParamInterface<MatchLevel>
{
};

std::string LevelName(const testing::TestParamInfo<MatchLevel>& info) { return info.param.name; }
void PrintTo(const MatchLevel& level, std::ostream* out) { *out << level.name; }

// Each match level loads from the menus and a throw reaches its target, at frame times of changing length.
TEST_P(GameBundleLevel, LoadsAndAThrowReachesTheTarget)
{
    const MatchLevel& level = GetParam();
    frameTimes = kFramePaces[2].seconds;
    TimedReplay replay(frameTimes);
    replay.Tap(0.33, 160, 284);
    // Past the second layout's fade-in: it opens from the first layout's back button at the top left.
    const double menuReady = level.secondLayout ? 3.96 : 1.98;
    if (level.secondLayout)
        replay.Tap(1.98, 20, 25);
    const int swipeY = level.secondLayout ? 150 : 200;
    for (int swipe = 0; swipe < level.swipes; ++swipe)
        replay.Drag(menuReady + 0.66 * swipe, {{250, swipeY}, {150, swipeY}, {100, swipeY}});
    const double start = menuReady + 1.32;
    replay.Tap(start, 160, 440).Tap(start + 2.31, 160, 240);
    replay.Drag(start + 2.97, kTargetThrow);
    const int readyFrame = replay.FrameAt(start + 2.8);
    const int nextFrame = replay.FrameAt(start + 11.9);
    const ProcessResult play = Play(nextFrame, {readyFrame, nextFrame}, replay.Text());
    const std::string log = play.output + play.errors;
    ASSERT_EQ(play.exitStatus, 0) << log;
    ExpectCleanRun(play);
    EXPECT_EQ(Count(log, "End Load File completely"), 2U) << log;
    const std::vector<uint8_t> ready = Pixels(Shot(readyFrame));
    EXPECT_TRUE(NearColour(At(ready, 300, 40), level.sky[0], level.sky[1], level.sky[2])) << "the level's sky";
    EXPECT_GT(CountIn(ready, 100, 260, 220, 380, IsRedRock), 2000) << "the red rock at the spawn point";
    ExpectTheRockReachedTheTarget(ready, Pixels(Shot(nextFrame)));
}

INSTANTIATE_TEST_SUITE_P(MatchLevels, GameBundleLevel, testing::ValuesIn(kMatchLevels), LevelName);

// The fourth picture of the first layout (level 3) chosen, the back button paging to the second layout,
// whose pictures end at its third (Level4), and its start button: the match of its last picture loads.
class GameBundleMenuPath : public GameBundleAtPace
{
};

TEST_P(GameBundleMenuPath, AChoiceCarriedIntoTheSecondLayoutStartsAMatch)
{
    TimedReplay replay(frameTimes);
    replay.Tap(0.33, 160, 284);
    for (int swipe = 0; swipe < 3; ++swipe)
        replay.Drag(1.98 + 0.66 * swipe, {{250, 200}, {150, 200}, {100, 200}});
    replay.Tap(4.0, 20, 25);
    const double start = 6.9;
    replay.Tap(start, 160, 440).Tap(start + 2.31, 160, 240);
    const int menuFrame = replay.FrameAt(start - 0.1);
    const int readyFrame = replay.FrameAt(start + 2.8);
    const ProcessResult play = Play(readyFrame, {menuFrame, readyFrame}, replay.Text());
    const std::string log = play.output + play.errors;
    ASSERT_EQ(play.exitStatus, 0) << log;
    ExpectCleanRun(play);
    // The second layout's upper strip shows its last picture, not nothing.
    const std::vector<uint8_t> menu = Pixels(Shot(menuFrame));
    EXPECT_TRUE(NearColour(At(menu, 300, 70), 5, 8, 20)) << "the fourth level's sky in the picture";
    EXPECT_EQ(Count(log, "End Load File completely"), 2U) << log;
    const std::vector<uint8_t> ready = Pixels(Shot(readyFrame));
    EXPECT_TRUE(NearColour(At(ready, 300, 40), 5, 8, 20)) << "the fourth level's sky";
    EXPECT_GT(CountIn(ready, 100, 260, 220, 380, IsRedRock), 2000) << "the red rock at the spawn point";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, GameBundleMenuPath, testing::ValuesIn(kFramePaces, kFramePaces + 2), PaceName);

// The development levels, each started by the player's --level option in place of the title menu: DevTools
// with the accelerometer test (its button logs the helper's line), DevTouches with the touch board (its
// green screen line). Each draws its own labels only, so that none lies over another's.
struct DevLevel
{
    const char* name;
    size_t helperLines;
    bool touchBoard;
};
const DevLevel kDevLevels[] = {{"DevTools", 1, false}, {"DevTouches", 0, true}};
void PrintTo(const DevLevel& level, std::ostream* out) { *out << level.name; }

class GameDevLevel : public GameBundle, public testing::WithParamInterface<std::tuple<DevLevel, FramePace>>
{
};

std::string DevLevelName(const testing::TestParamInfo<std::tuple<DevLevel, FramePace>>& info)
{
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

// At a frame time shorter and one longer than the physics step: the level's scripts run without an
// exception, and the level turns the screen to landscape.
TEST_P(GameDevLevel, StartsByTheLevelOptionAndPlays)
{
    const DevLevel& level = std::get<0>(GetParam());
    startLevel = level.name;
    frameTimes = std::get<1>(GetParam()).seconds;
    TimedReplay replay(frameTimes);
    // Landscape: the button at the landscape top left lies at the portrait surface's top right.
    replay.Tap(0.5, 290, 60).Drag(0.9, {{40, 300}, {140, 300}, {290, 300}});
    const int shotFrame = replay.FrameAt(2.0);
    const int lastFrame = replay.FrameAt(3.0);
    const ProcessResult play = Play(lastFrame, {shotFrame}, replay.Text());
    const std::string log = play.output + play.errors;
    ASSERT_EQ(play.exitStatus, 0) << log;
    ExpectCleanRun(play);
    EXPECT_EQ(Count(log, "End Load File completely"), 2U) << log;
    EXPECT_EQ(Count(log, "Log helper: button clicked"), level.helperLines) << log;
    const std::vector<uint8_t> shot = Pixels(Shot(shotFrame));
    // The touch board's green screen line, drawn in landscape: down the surface's left edge.
    const int green =
        CountIn(shot, 20, 20, 50, 440, [](const uint8_t* p) { return p[1] > 150 && p[0] < 100 && p[2] < 100; });
    if (level.touchBoard)
        EXPECT_GT(green, 200);
    else
        EXPECT_EQ(green, 0);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, GameDevLevel,
                         testing::Combine(testing::ValuesIn(kDevLevels),
                                          testing::ValuesIn(kFramePaces, kFramePaces + 2)),
                         DevLevelName);

// The help button opens the help pages over the title menu: the first page with its words in the band where
// a finger swipes, its picture and the dots of the three pages, the first filled. A swipe to the left in the
// band turns to the second page, whose dot is then the filled one; a tap on the close band brings the title
// menu back.
TEST_F(GameBundle, HelpOpensFromTheTitleMenuTurnsItsPagesAndClosesBackToIt)
{
    const std::string replay = "10 touch began 1 160 342\n11 touch ended 1 160 342\n" +
                               DragLines(85, {{250, 150}, {200, 150}, {150, 150}, {100, 150}}) +
                               "130 touch began 1 160 455\n131 touch ended 1 160 455\n";
    const ProcessResult play = Play(250, {79, 125, 250}, replay);
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);
    const std::vector<uint8_t> help = Pixels(Shot(79));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameHelpPage.png", help, kWidth, kHeight, {8, 0.005}));
    // The page dots at x 130, 160 and 190, 408 pixels from the top: dark ink filled, pale hollow.
    const auto filled = [](const std::vector<uint8_t>& pixels, int x) {
        return NearColour(At(pixels, x, 408), 20, 30, 70);
    };
    EXPECT_TRUE(filled(help, 130));
    EXPECT_FALSE(filled(help, 160));
    const std::vector<uint8_t> second = Pixels(Shot(125));
    EXPECT_FALSE(filled(second, 130));
    EXPECT_TRUE(filled(second, 160));
    EXPECT_FALSE(filled(second, 190));
    // The close band's ice (190, 220, 245) under the pages.
    EXPECT_TRUE(NearColour(At(second, 20, 455), 190, 220, 245));
    EXPECT_TRUE(MatchesTitleMenuWithoutItsLine(Pixels(Shot(250))));
}

// The custom-match button shows the custom-match menu (its four settings slots along the top, its start
// button along the bottom); a tap on the start button loads a match level, whose controller hands the first
// rock to the aiming marker.
TEST_F(GameBundle, TheCustomMatchMenuStartsAMatch)
{
    const ProcessResult play = Play(200, {79, 200}, "10 touch began 1 160 284\n11 touch ended 1 160 284\n"
                                                    "80 touch began 1 160 440\n81 touch ended 1 160 440\n"
                                                    "150 touch began 1 160 240\n151 touch ended 1 160 240\n");
    const std::string log = play.output + play.errors;
    ASSERT_EQ(play.exitStatus, 0) << log;
    ExpectCleanRun(play);
    const std::vector<uint8_t> menu = Pixels(Shot(79));
    EXPECT_TRUE(NearColour(At(menu, 45, 440), 190, 220, 245)) << "the start button";
    EXPECT_TRUE(NearColour(At(menu, 136, 30), 190, 220, 245)) << "the frame between the first two slots";
    EXPECT_EQ(Count(log, "End Load File completely"), 2U) << log;
    const std::vector<uint8_t> match = Pixels(Shot(200));
    EXPECT_GT(CountIn(match, 0, 150, 320, 450, IsIce), 30000);
    EXPECT_GT(CountIn(match, 100, 260, 220, 380, IsRedRock), 2000);
    // The match view: the yellow throw area where a throw must begin (x 158 to 243, y 327 to 422) and the
    // labels over the score and throws' lines.
    EXPECT_GT(CountIn(match, 158, 327, 243, 422, IsThrowAreaYellow), 600);
    EXPECT_EQ(CountIn(match, 0, 327, 150, 422, IsThrowAreaYellow), 0);
    EXPECT_GT(CountIn(match, 0, 440, 70, 456, IsLabelIce), 60) << "the score line's label";
    EXPECT_GT(CountIn(match, 240, 440, 320, 456, IsLabelIce), 60) << "the throws' line's label";
    // The rock comes turned at random about its axis: its part of the view is blanked before the comparison.
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameMatchView.png", Blanked(match, 95, 250, 225, 375), kWidth,
                                   kHeight, {8, 0.005}));
}

// In a match, the pause button at the top left opens the in-game menu over the ice; its leave button
// loads the title menu again.
TEST_F(GameBundle, TheInGameMenuLeavesTheMatchForTheTitleMenu)
{
    const ProcessResult play = Play(260, {139, 260}, "10 touch began 1 160 226\n11 touch ended 1 160 226\n"
                                                     "60 touch began 1 160 240\n61 touch ended 1 160 240\n"
                                                     "90 touch began 1 15 12\n91 touch ended 1 15 12\n"
                                                     "140 touch began 1 160 342\n141 touch ended 1 160 342\n");
    const std::string log = play.output + play.errors;
    ASSERT_EQ(play.exitStatus, 0) << log;
    ExpectCleanRun(play);
    const std::vector<uint8_t> menu = Pixels(Shot(139));
    EXPECT_TRUE(NearColour(At(menu, 45, 146), 190, 220, 245)) << "the resume button";
    EXPECT_TRUE(NearColour(At(menu, 45, 342), 190, 220, 245)) << "the leave button";
    EXPECT_EQ(Count(log, "End Load File completely"), 3U) << log;
    EXPECT_TRUE(MatchesTitleMenuWithoutItsLine(Pixels(Shot(260))));
}

// The custom-match menu with settings slot 2 chosen, whose level is the random choice: the random choice's
// picture of the three levels, the slot tabs with the quick match's marked, and the two option rows named
// beside their numbers between their minimum and maximum buttons.
TEST_F(GameBundle, TheCustomMatchMenuShowsTheRandomChoiceAndNamesItsOptionRows)
{
    const ProcessResult play = Play(140, {140}, "10 touch began 1 160 284\n11 touch ended 1 160 284\n"
                                               "80 touch began 1 158 30\n81 touch ended 1 158 30\n");
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);
    const std::vector<uint8_t> menu = Pixels(Shot(140));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameCustomMatchMenu.png", menu, kWidth, kHeight, {8, 0.005}));
}

// The second layout of the custom-match menu, paged to from the first layout's back button, after taps on the
// drawn maximum of the rounds and the drawn minimum of the rocks: 8 rounds of 2 rocks, and the first slot's
// level (Level2) and tag pictures in their strips.
TEST_F(GameBundle, TheSecondCustomMatchLayoutDrawsItsControlsWhereTheyAreTouched)
{
    const ProcessResult play = Play(260, {260}, "10 touch began 1 160 284\n11 touch ended 1 160 284\n"
                                               "80 touch began 1 20 25\n81 touch ended 1 20 25\n"
                                               "160 touch began 1 137 310\n161 touch ended 1 137 310\n"
                                               "170 touch began 1 177 310\n171 touch ended 1 177 310\n");
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameCustomMatchMenuSecondLayout.png", Pixels(Shot(260)), kWidth,
                                   kHeight, {8, 0.005}));
}

// A match of two rocks a round (the rocks' minimum button) played to the end of its first round: the
// round-result panel, drawn from x 76 at 249 pixels wide, closes its frame inside the screen, over the
// overhead view without the throw area.
TEST_F(GameBundle, TheRoundResultPanelLiesInsideTheScreen)
{
    const std::string replay = "10 touch began 1 160 284\n11 touch ended 1 160 284\n"
                               "80 touch began 1 175 370\n81 touch ended 1 175 370\n"
                               "100 touch began 1 160 440\n101 touch ended 1 160 440\n"
                               "170 touch began 1 160 240\n171 touch ended 1 160 240\n" +
                               DragLines(250, kThrowPath) + DragLines(600, kThrowPath);
    const ProcessResult play = Play(950, {950}, replay);
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);
    const std::vector<uint8_t> result = Pixels(Shot(950));
    // The panel's white frame: its right side 5 pixels in from the panel's right end, on the screen.
    EXPECT_GT(CountIn(result, 316, 40, 320, 170, [](const uint8_t* p) { return NearColour(p, 255, 255, 255); }), 300);
    EXPECT_GT(CountIn(result, 76, 29, 79, 178, [](const uint8_t* p) { return NearColour(p, 255, 255, 255); }), 300);
    // No throw can start in the overhead view: the throw area is not drawn.
    EXPECT_EQ(CountIn(result, 158, 327, 243, 422, IsThrowAreaYellow), 0);
    // Both rocks lie by the button; they come turned at random, so their part of the view is left out.
    EXPECT_GT(CountIn(result, 125, 185, 200, 245, IsRedRock), 40);
    EXPECT_GT(CountIn(result, 125, 185, 200, 245, IsBlueRock), 300);
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameRoundResult.png", Blanked(result, 125, 185, 200, 245), kWidth,
                                   kHeight, {8, 0.005}));
}

// The start time of a frame of the 0.033 s frames a path was found at, a little early so that the frame is
// that one whatever the rounding of the clock's sum.
double FrameStart(int frame) { return (frame - 1) * 0.033 - 1e-6; }

class GameBundleBackThenPlay : public GameBundleAtPace
{
};

// The custom-match menu's back button, then PLAY while the menu hands over to its second layout, then that
// layout's back button and the title's custom-match button (frames 10, 92, 108, 183 and 259 at 0.033 s):
// the first layout shows again, answers taps and starts its match, at 0.033 s and at 0.0165 s a frame.
TEST_P(GameBundleBackThenPlay, LeavesTheMenuToShowAgainAndStartAMatch)
{
    TimedReplay replay(frameTimes);
    replay.Tap(FrameStart(10), 160, 284).Tap(FrameStart(92), 20, 25).Tap(FrameStart(108), 160, 440);
    replay.Tap(FrameStart(183), 20, 25).Tap(FrameStart(259), 160, 284);
    const std::vector<int> menuFrames = {replay.FrameAt(FrameStart(335)), replay.FrameAt(FrameStart(411))};
    const double start = FrameStart(420);
    replay.Tap(start, 160, 440).Tap(start + 2.31, 160, 240);
    const int readyFrame = replay.FrameAt(start + 2.8);
    const ProcessResult play = Play(readyFrame, {menuFrames[0], menuFrames[1], readyFrame}, replay.Text());
    const std::string log = play.output + play.errors;
    ASSERT_EQ(play.exitStatus, 0) << log;
    ExpectCleanRun(play);
    for (const int frame : menuFrames)
    {
        const std::vector<uint8_t> menu = Pixels(Shot(frame));
        EXPECT_TRUE(NearColour(At(menu, 45, 440), 190, 220, 245)) << "the start button, frame " << frame;
        EXPECT_TRUE(NearColour(At(menu, 136, 30), 190, 220, 245)) << "the frame between the slots, frame " << frame;
    }
    EXPECT_EQ(Count(log, "End Load File completely"), 2U) << log;
    const std::vector<uint8_t> ready = Pixels(Shot(readyFrame));
    EXPECT_TRUE(NearColour(At(ready, 300, 40), 25, 36, 64)) << "the first level's sky";
    EXPECT_GT(CountIn(ready, 100, 260, 220, 380, IsRedRock), 2000) << "the red rock at the spawn point";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, GameBundleBackThenPlay, testing::ValuesIn(kFramePaces, kFramePaces + 2),
                         PaceName);

// The text of the preferences file kept in the data folder.
std::string PreferencesText(const fs::path& dataFolder)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dataFolder))
        if (entry.path().filename() == "preferences")
        {
            std::ifstream file(entry.path(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    return "";
}

// The first layout's level carousel swiped to its fourth picture (level 3), its back button to the second
// layout, whose pictures end at its third, and that layout's back button to the title menu: the preferences
// file keeps level 3 for the slot, and at the next start the first layout shows it.
TEST_F(GameBundle, ALevelChoiceOutlivesAVisitToTheSecondLayout)
{
    const fs::path dataFolder = root / "data";
    environment = {"XDG_DATA_HOME=" + dataFolder.string()};
    TimedReplay replay(frameTimes);
    replay.Tap(0.33, 160, 284);
    for (int swipe = 0; swipe < 3; ++swipe)
        replay.Drag(1.98 + 0.66 * swipe, {{250, 200}, {150, 200}, {100, 200}});
    replay.Tap(4.0, 20, 25).Tap(6.9, 20, 25);
    const int titleFrame = replay.FrameAt(9.2);
    const ProcessResult first = Play(titleFrame, {titleFrame}, replay.Text());
    ASSERT_EQ(first.exitStatus, 0) << first.output << first.errors;
    ExpectCleanRun(first);
    EXPECT_TRUE(MatchesTitleMenuWithoutItsLine(Pixels(Shot(titleFrame))));
    const std::string preferences = PreferencesText(dataFolder);
    EXPECT_NE(preferences.find("i 12 3\nLevelChoice0\n"), std::string::npos) << preferences;

    TimedReplay next(frameTimes);
    next.Tap(0.33, 160, 284);
    const int menuFrame = next.FrameAt(3.3);
    const ProcessResult second = Play(menuFrame, {menuFrame}, next.Text());
    ASSERT_EQ(second.exitStatus, 0) << second.output << second.errors;
    ExpectCleanRun(second);
    EXPECT_TRUE(NearColour(At(Pixels(Shot(menuFrame)), 300, 70), 20, 51, 36)) << "the third level's sky in the picture";
}

// Touches that belong to a menu reach nothing of the match behind it, at a frame time longer and one shorter
// than the physics step.
class GameBundleMenuHandBack : public GameBundleAtPace
{
protected:
    // The menus' taps of a custom match of two rocks a round: CUSTOM MATCH, the rocks' minimum, for a match of one
    // round the rounds' minimum, PLAY, and a tap that skips the opening.
    static void StartTwoRockMatch(TimedReplay& replay, bool oneRound = false)
    {
        replay.Tap(0.33, 160, 284).Tap(2.64, 175, 370);
        if (oneRound)
            replay.Tap(2.97, 15, 370);
        replay.Tap(3.3, 160, 440).Tap(5.61, 160, 240);
    }

    // A finger put down at `seconds` that moves in a frame's steps from `from` to `to` until `seconds` +
    // `length`, where it is lifted.
    static void SlowDrag(TimedReplay& replay, double seconds, double length, std::pair<int, int> from,
                         std::pair<int, int> to, int finger)
    {
        const int steps = std::max(2, replay.FrameAt(seconds + length) - replay.FrameAt(seconds));
        std::vector<std::pair<int, int>> points;
        for (int step = 0; step < steps; ++step)
            points.emplace_back(from.first + (to.first - from.first) * step / (steps - 1),
                                from.second + (to.second - from.second) * step / (steps - 1));
        replay.Drag(seconds, points, finger);
    }
};

// The round-result panel's white frame on the screen's right edge (the panel is drawn from x 76, 249 wide).
bool ShowsTheRoundResult(const std::vector<uint8_t>& pixels)
{
    return CountIn(pixels, 316, 40, 320, 170, [](const uint8_t* p) { return NearColour(p, 255, 255, 255); }) > 300;
}

// The pause button while the round's last rock slides, the round ending under the pause menu, with a tap on an
// empty spot of the menu; or the pause button tapped on the round's result: the result stays where it is. Once
// the menu has gone the player sees the result, and a tap closes it and starts the next round.
struct PauseOverAResult
{
    const char* name;
    double pauseAt;
    double menuTapAt; // 0: none
    double resumeAt;
};
const PauseOverAResult kPausesOverAResult[] = {{"PausedAsTheLastRockSlides", 21.04, 30.52, 31.5},
                                               {"PausedOnTheResult", 30.5, 0.0, 32.5}};

TEST_P(GameBundleMenuHandBack, ThePauseMenuLeavesTheRoundResultToThePlayer)
{
    for (const PauseOverAResult& pause : kPausesOverAResult)
    {
        SCOPED_TRACE(pause.name);
        TimedReplay replay(frameTimes);
        StartTwoRockMatch(replay);
        replay.Drag(8.25, kThrowPath).Drag(19.8, kThrowPath);
        replay.Tap(pause.pauseAt, 15, 12);
        if (pause.menuTapAt > 0.0)
            replay.Tap(pause.menuTapAt, 160, 420);
        replay.Tap(pause.resumeAt, 160, 146);
        const double shown = pause.resumeAt + 2.5;
        const int resultFrame = replay.FrameAt(shown);
        replay.Tap(shown + 0.5, 160, 420);
        const int nextRoundFrame = replay.FrameAt(shown + 2.5);
        const ProcessResult play = Play(nextRoundFrame, {resultFrame, nextRoundFrame}, replay.Text(), 300);
        ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
        ExpectCleanRun(play);
        const std::vector<uint8_t> result = Pixels(Shot(resultFrame));
        EXPECT_TRUE(ShowsTheRoundResult(result)) << "the result waits for the player";
        EXPECT_EQ(CountIn(result, 158, 327, 243, 422, IsThrowAreaYellow), 0) << "no next round yet";
        const std::vector<uint8_t> next = Pixels(Shot(nextRoundFrame));
        EXPECT_FALSE(ShowsTheRoundResult(next)) << "closed by the tap";
        EXPECT_GT(CountIn(next, 158, 327, 243, 422, IsThrowAreaYellow), 600) << "the next round's first throw";
    }
}

// The pause button tapped while the opening view plays, RESUME a little later: the opening plays on, and the
// match starts when it ends.
TEST_P(GameBundleMenuHandBack, APauseTapDuringTheOpeningLeavesItToPlay)
{
    TimedReplay replay(frameTimes);
    replay.Tap(0.33, 160, 284).Tap(3.3, 160, 440).Tap(5.0, 15, 12).Tap(6.6, 160, 146);
    // Past the display's fade-in after RESUME: a dimmed rock would not count as red.
    const int openingFrame = replay.FrameAt(9.5);
    const int matchFrame = replay.FrameAt(12.5);
    const ProcessResult play = Play(matchFrame, {openingFrame, matchFrame}, replay.Text());
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);
    const std::vector<uint8_t> opening = Pixels(Shot(openingFrame));
    EXPECT_LT(CountIn(opening, 100, 260, 220, 380, IsRedRock), 1000) << "no rock yet: the opening plays";
    EXPECT_EQ(CountIn(opening, 158, 327, 243, 422, IsThrowAreaYellow), 0);
    const std::vector<uint8_t> match = Pixels(Shot(matchFrame));
    EXPECT_GT(CountIn(match, 100, 260, 220, 380, IsRedRock), 2000) << "the red rock at the spawn point";
}

// The centre of the red rock's pixels in [x0, x1) x [y0, y1); (-1, -1) when there are none.
std::pair<double, double> RedRockCentre(const std::vector<uint8_t>& pixels, int x0, int y0, int x1, int y1)
{
    double sumX = 0.0;
    double sumY = 0.0;
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (IsRedRock(At(pixels, x, y)))
            {
                sumX += x;
                sumY += y;
                ++count;
            }
    return count == 0 ? std::make_pair(-1.0, -1.0) : std::make_pair(sumX / count, sumY / count);
}

// The pause button just after the first throw of a round, then a finger rubbing the screen under the menu
// (between its help and leave buttons) while the rock still slides, past the rubbing's four-second delay: the
// rock comes to rest where it does without the rub. Rubbing the match would carry it about 30 cm further, some
// 6 pixels in the view of the round's result; the second throw stops short of it.
TEST_P(GameBundleMenuHandBack, RubbingUnderThePauseMenuLeavesTheSlidingRockAlone)
{
    std::pair<double, double> restingPlaces[2];
    for (const bool rub : {false, true})
    {
        TimedReplay replay(frameTimes);
        StartTwoRockMatch(replay);
        replay.Drag(8.25, kThrowPath).Tap(8.91, 15, 12);
        if (rub)
            for (double at = 12.0; at < 15.4; at += 0.4)
                SlowDrag(replay, at, 0.3, {120, 270}, {290, 270}, 2);
        replay.Tap(15.6, 160, 146).Drag(19.8, kTargetThrow);
        const int resultFrame = replay.FrameAt(31.0);
        const ProcessResult play = Play(resultFrame, {resultFrame}, replay.Text(), 300);
        ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
        ExpectCleanRun(play);
        // Above the target's red centre, below the result's panel.
        restingPlaces[rub ? 1 : 0] = RedRockCentre(Pixels(Shot(resultFrame)), 60, 180, 260, 248);
    }
    ASSERT_GT(restingPlaces[0].first, 0.0) << "the red rock at rest by the target";
    EXPECT_NEAR(restingPlaces[1].first, restingPlaces[0].first, 1.0);
    EXPECT_NEAR(restingPlaces[1].second, restingPlaces[0].second, 1.0);
}

// A second finger put down low on the screen 0.4 s after RESUME, while the menu fades out, and moved on past
// the menu's end: the spin dial stays where it was and a throw goes straight to the target.
TEST_P(GameBundleMenuHandBack, AFingerPutDownAsThePauseMenuFadesOutTurnsNoDial)
{
    TimedReplay replay(frameTimes);
    replay.Tap(0.33, 160, 226).Tap(1.98, 160, 240);
    replay.Tap(2.64, 15, 12).Tap(4.62, 160, 146);
    SlowDrag(replay, 5.02, 1.5, {300, 400}, {310, 420}, 2);
    const int readyFrame = replay.FrameAt(7.92);
    replay.Drag(7.92, kTargetThrow);
    const int nextFrame = replay.FrameAt(17.2);
    const ProcessResult play = Play(nextFrame, {readyFrame, nextFrame}, replay.Text());
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);
    ExpectAStraightThrowAfterTheMenu(Pixels(Shot(readyFrame)), Pixels(Shot(nextFrame)));
}

// A swipe begun on the custom-match menu while its start fades out and lifted once the match level has
// loaded: the opening plays on, and the match starts when it ends.
TEST_P(GameBundleMenuHandBack, ASwipeCarriedFromTheCustomMenuLeavesTheOpeningToPlay)
{
    TimedReplay replay(frameTimes);
    replay.Tap(0.33, 160, 284).Tap(2.64, 160, 440);
    SlowDrag(replay, 3.0, 1.8, {250, 200}, {100, 200}, 2);
    const int openingFrame = replay.FrameAt(5.8);
    const int matchFrame = replay.FrameAt(11.5);
    const ProcessResult play = Play(matchFrame, {openingFrame, matchFrame}, replay.Text());
    const std::string log = play.output + play.errors;
    ASSERT_EQ(play.exitStatus, 0) << log;
    ExpectCleanRun(play);
    EXPECT_EQ(Count(log, "End Load File completely"), 2U) << log;
    const std::vector<uint8_t> opening = Pixels(Shot(openingFrame));
    // The opening's view shows the house, whose button is red too, but no rock.
    EXPECT_LT(CountIn(opening, 100, 260, 220, 380, IsRedRock), 1000) << "no rock yet: the opening plays";
    EXPECT_EQ(CountIn(opening, 158, 327, 243, 422, IsThrowAreaYellow), 0);
    const std::vector<uint8_t> match = Pixels(Shot(matchFrame));
    EXPECT_GT(CountIn(match, 100, 260, 220, 380, IsRedRock), 2000) << "the red rock at the spawn point";
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, GameBundleMenuHandBack, testing::ValuesIn(kFramePaces, kFramePaces + 2),
                         PaceName);

// The pause button around the end of a match of one round of two rocks, whose result shows by 30 s: no screen is
// left whose buttons do not answer.
class GameBundleMatchEnd : public GameBundleMenuHandBack
{
protected:
    static void PlayToTheResult(TimedReplay& replay)
    {
        StartTwoRockMatch(replay, true);
        replay.Drag(8.25, kThrowPath).Drag(19.8, kThrowPath);
    }
};

// The pause button tapped on the match's last result, then taps where CONTINUE will be: the menu shows over the
// result and the taps do nothing there. RESUME, a tap on the result, and CONTINUE on the winner's panel bring the
// title menu back.
TEST_P(GameBundleMatchEnd, APauseTapOnTheLastResultOpensTheMenuOverIt)
{
    TimedReplay replay(frameTimes);
    PlayToTheResult(replay);
    replay.Tap(30.5, 15, 12).Tap(34.0, 160, 440).Tap(35.0, 160, 440).Tap(37.0, 160, 440);
    const int menuFrame = replay.FrameAt(37.5);
    replay.Tap(38.0, 160, 146);
    const int resultFrame = replay.FrameAt(40.6);
    replay.Tap(41.0, 160, 240).Tap(43.0, 160, 440);
    const int titleFrame = replay.FrameAt(46.0);
    const ProcessResult play = Play(titleFrame, {menuFrame, resultFrame, titleFrame}, replay.Text(), 300);
    const std::string log = play.output + play.errors;
    ASSERT_EQ(play.exitStatus, 0) << log;
    ExpectCleanRun(play);
    const std::vector<uint8_t> menu = Pixels(Shot(menuFrame));
    EXPECT_TRUE(NearColour(At(menu, 45, 146), 190, 220, 245)) << "the resume button";
    EXPECT_TRUE(NearColour(At(menu, 45, 342), 190, 220, 245)) << "the leave button";
    EXPECT_TRUE(ShowsTheRoundResult(Pixels(Shot(resultFrame)))) << "the result after RESUME";
    EXPECT_EQ(Count(log, "End Load File completely"), 3U) << log;
    EXPECT_TRUE(MatchesTitleMenuWithoutItsLine(Pixels(Shot(titleFrame))));
}

// The pause button tapped half a second after a tap closes the match's last result, while the screen fades over to
// the winner's panel: it opens nothing, and CONTINUE brings the title menu back.
TEST_P(GameBundleMatchEnd, APauseTapAsTheLastResultClosesOpensNothing)
{
    TimedReplay replay(frameTimes);
    PlayToTheResult(replay);
    replay.Tap(30.5, 160, 240).Tap(31.0, 15, 12).Tap(34.0, 160, 440);
    const int panelFrame = replay.FrameAt(33.5);
    const int titleFrame = replay.FrameAt(37.5);
    const ProcessResult play = Play(titleFrame, {panelFrame, titleFrame}, replay.Text(), 300);
    const std::string log = play.output + play.errors;
    ASSERT_EQ(play.exitStatus, 0) << log;
    ExpectCleanRun(play);
    // The winner's panel: the continue band's ice (190, 220, 245) along the bottom.
    EXPECT_TRUE(NearColour(At(Pixels(Shot(panelFrame)), 20, 455), 190, 220, 245)) << "the continue band";
    EXPECT_EQ(Count(log, "End Load File completely"), 3U) << log;
    EXPECT_TRUE(MatchesTitleMenuWithoutItsLine(Pixels(Shot(titleFrame))));
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, GameBundleMatchEnd, testing::ValuesIn(kFramePaces, kFramePaces + 2), PaceName);
} // namespace
