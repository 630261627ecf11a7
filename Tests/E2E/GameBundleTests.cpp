#include "Tests/Support/BundlePlay.h"
#include "Tests/Support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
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
        std::vector<std::string> arguments = {"--bundle", (root / "bundle").string(), "--headless", "--fixed-dt",
                                              "0.033",    "--frames", std::to_string(frames), "--replay",
                                              (root / "touches.replay").string()};
        for (const int frame : shotFrames)
            arguments.insert(arguments.end(), {"--screenshot", std::to_string(frame) + ":" + Shot(frame).string()});
        return PlayWithoutSound(TAVIK_PLAYER_PATH, arguments, timeoutSeconds);
    }

    fs::path Shot(int frame) const { return root / (std::to_string(frame) + ".png"); }

    static std::vector<uint8_t> Pixels(const fs::path& shot) { return ReadScreenshot(shot, kWidth, kHeight); }
};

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

// Pixels in [x0, x1) x [y0, y1) whose colour differs between the two pictures.
int DifferingIn(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += std::equal(At(a, x, y), At(a, x, y) + 3, At(b, x, y)) ? 0 : 1;
    return count;
}

// A throw gesture from `frame` on: a finger down in the throw box, dragged up in six steps and lifted about
// 110 pixels from the top, high enough to reach the target.
std::string ThrowGesture(int frame)
{
    std::string lines = std::to_string(frame) + " touch began 1 200 380\n";
    for (int step = 1; step <= 6; ++step)
        lines += std::to_string(frame + step) + " touch moved 1 200 " + std::to_string(380 - 45 * step) + "\n";
    return lines + std::to_string(frame + 7) + " touch ended 1 200 110\n";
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
    const ProcessResult play = Play(75, {10, 75}, "40 touch began 1 160 150\n41 touch ended 1 160 150\n");
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);
    const std::vector<uint8_t> title = Pixels(Shot(10));
    // The picture's own colours, drawn unlit and opaque: the quick-match button's fill (190, 220, 245) left
    // of its text, its white frame, and the dark blue (8, 14, 40) of the picture's bottom band.
    EXPECT_TRUE(NearColour(At(title, 45, 226), 190, 220, 245));
    EXPECT_TRUE(NearColour(At(title, 38, 226), 255, 255, 255));
    EXPECT_TRUE(NearColour(At(title, 20, 460), 8, 14, 40));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameTitleMenu.png", title, kWidth, kHeight, {8, 0.005}));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameTitleMenu.png", Pixels(Shot(75)), kWidth, kHeight,
                                   {8, 0.005}));
}

// A tap on the quick-match button loads a match level; a tap skips its opening; the controller spawns the
// first (red) rock and hands it to the aiming marker; a throw gesture, up from the throw box and lifted
// above the middle, sends the rock down the ice to the target, where it comes to rest; the controller
// then spawns the next (blue) rock and the heads-up line shows the second throw of the round.
TEST_F(GameBundle, AQuickMatchThrowSendsTheRockToTheTargetAndTheNextRockComes)
{
    const std::string replay = "10 touch began 1 160 226\n11 touch ended 1 160 226\n"
                               "60 touch began 1 160 240\n61 touch ended 1 160 240\n"
                               "80 touch began 1 200 380\n81 touch moved 1 200 360\n82 touch moved 1 200 330\n"
                               "83 touch moved 1 200 300\n84 touch moved 1 200 270\n85 touch moved 1 200 240\n"
                               "86 touch moved 1 200 210\n87 touch moved 1 200 180\n88 touch ended 1 200 180\n";
    const ProcessResult play = Play(500, {75, 86, 350, 500}, replay);
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);

    const std::vector<uint8_t> ready = Pixels(Shot(75));
    EXPECT_FALSE(NearColour(At(ready, 45, 226), 190, 220, 245)) << "the title menu is gone";
    EXPECT_GT(CountIn(ready, 0, 150, 320, 450, IsIce), 30000) << "the ice fills the lower screen";
    EXPECT_GT(CountIn(ready, 100, 260, 220, 380, IsRedRock), 2000) << "the red rock at the spawn point";
    // The marker's aim point (1, 0.85, 0.2) ahead of the rock.
    EXPECT_GT(CountIn(ready, 140, 130, 180, 190, [](const uint8_t* p) { return p[0] > 200 && p[1] > 170 && p[2] < 120; }),
              20);

    // While the finger drags, the force gauge is drawn at the right.
    const std::vector<uint8_t> dragging = Pixels(Shot(86));
    EXPECT_GT(CountIn(dragging, 240, 30, 320, 280, [](const uint8_t* p) { return p[1] > 150 && p[2] < 110; }), 500);

    const std::vector<uint8_t> next = Pixels(Shot(350));
    const std::vector<uint8_t> later = Pixels(Shot(500));
    EXPECT_EQ(CountIn(next, 100, 260, 220, 380, IsRedRock), 0) << "the red rock left the spawn point";
    EXPECT_GT(CountIn(next, 100, 260, 220, 380, IsBlueRock), 2000) << "the blue rock at the spawn point";
    // Far down the ice, at the target, the red rock adds to the red of the target's inner ring.
    EXPECT_GE(CountIn(next, 100, 55, 220, 100, IsRedRock), CountIn(ready, 100, 55, 220, 100, IsRedRock) + 12);
    // At rest: resting bodies still settle by a few pixels' worth, a sliding rock moves thousands.
    EXPECT_LT(DifferingIn(next, later, 0, 24, 320, 456), 50) << "everything on the ice at rest";
    // The score line (round 1 of 2) stays; the progress line moves on by one throw.
    EXPECT_GT(CountIn(next, 0, 458, 120, 480, IsHudText), 10);
    EXPECT_EQ(DifferingIn(ready, next, 0, 458, 120, 480), 0);
    EXPECT_GT(CountIn(next, 200, 458, 320, 480, IsHudText), 10);
    EXPECT_GT(DifferingIn(ready, next, 200, 458, 320, 480), 10);
}

// A whole quick match, played by a throw gesture every 100 frames (each lifted high enough to reach the
// target) and a tap on the match-result panel's continue band every 100 frames from frame 4,050: the
// rounds end with their result screens (closed by the next lifted finger), the match ends with the
// winner's panel, and the continue band brings the title menu back. A tie adds a round; the match takes
// about 4,700 frames, 7,500 with one tie.
TEST_F(GameBundle, AQuickMatchPlayedToItsEndReturnsToTheTitleMenu)
{
    std::string replay = "10 touch began 1 160 226\n11 touch ended 1 160 226\n"
                         "60 touch began 1 160 240\n61 touch ended 1 160 240\n";
    for (int frame = 80; frame < 12000; frame += 100)
    {
        replay += ThrowGesture(frame);
        if (frame >= 4000)
            replay += std::to_string(frame + 50) + " touch began 2 160 455\n" + std::to_string(frame + 51) +
                      " touch ended 2 160 455\n";
    }
    // About 15 s here; slower machines get room.
    const ProcessResult play = Play(14000, {14000}, replay, 400);
    const std::string log = play.output + play.errors;
    ASSERT_EQ(play.exitStatus, 0) << log;
    ExpectCleanRun(play);
    // The title menu, the match level and the title menu again.
    EXPECT_EQ(Count(log, "End Load File completely"), 3U) << log;
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameTitleMenu.png", Pixels(Shot(14000)), kWidth, kHeight,
                                   {8, 0.005}));
}

// The help button opens the help pages over the title menu; a tap on their close band brings the title
// menu back.
TEST_F(GameBundle, HelpOpensFromTheTitleMenuAndClosesBackToIt)
{
    const ProcessResult play = Play(200, {79, 200}, "10 touch began 1 160 342\n11 touch ended 1 160 342\n"
                                                    "80 touch began 1 160 455\n81 touch ended 1 160 455\n");
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);
    // The first page's pale (230, 240, 250) and the close band's ice (190, 220, 245) beneath it.
    const std::vector<uint8_t> help = Pixels(Shot(79));
    EXPECT_TRUE(NearColour(At(help, 160, 200), 230, 240, 250));
    EXPECT_TRUE(NearColour(At(help, 20, 455), 190, 220, 245));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameTitleMenu.png", Pixels(Shot(200)), kWidth, kHeight,
                                   {8, 0.005}));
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
    std::vector<uint8_t> view = match;
    for (int y = 250; y < 375; ++y)
        for (int x = 95; x < 225; ++x)
            std::copy_n(std::begin({uint8_t{0}, uint8_t{0}, uint8_t{0}, uint8_t{255}}), 4,
                        view.begin() + (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4);
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameMatchView.png", view, kWidth, kHeight, {8, 0.005}));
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
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameTitleMenu.png", Pixels(Shot(260)), kWidth, kHeight,
                                   {8, 0.005}));
}

// The custom-match menu with settings slot 2 chosen, whose level is the random choice: the random choice's
// picture of the three levels, and the two steppers named beside their numbers.
TEST_F(GameBundle, TheCustomMatchMenuShowsTheRandomChoiceAndNamesItsSteppers)
{
    const ProcessResult play = Play(140, {140}, "10 touch began 1 160 284\n11 touch ended 1 160 284\n"
                                               "80 touch began 1 158 30\n81 touch ended 1 158 30\n");
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);
    const std::vector<uint8_t> menu = Pixels(Shot(140));
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameCustomMatchMenu.png", menu, kWidth, kHeight, {8, 0.005}));
}

// A match of two rocks a round (the rock stepper's minimum) played to the end of its first round: the
// round-result panel, drawn from x 76 at 249 pixels wide, closes its frame inside the screen.
TEST_F(GameBundle, TheRoundResultPanelLiesInsideTheScreen)
{
    const std::string replay = "10 touch began 1 160 284\n11 touch ended 1 160 284\n"
                               "80 touch began 1 175 370\n81 touch ended 1 175 370\n"
                               "100 touch began 1 160 440\n101 touch ended 1 160 440\n"
                               "170 touch began 1 160 240\n171 touch ended 1 160 240\n" +
                               ThrowGesture(250) + ThrowGesture(600);
    const ProcessResult play = Play(950, {950}, replay);
    ASSERT_EQ(play.exitStatus, 0) << play.output << play.errors;
    ExpectCleanRun(play);
    const std::vector<uint8_t> result = Pixels(Shot(950));
    // The panel's white frame: its right side 5 pixels in from the panel's right end, on the screen.
    EXPECT_GT(CountIn(result, 316, 40, 320, 170, [](const uint8_t* p) { return NearColour(p, 255, 255, 255); }), 300);
    EXPECT_GT(CountIn(result, 76, 29, 79, 178, [](const uint8_t* p) { return NearColour(p, 255, 255, 255); }), 300);
    EXPECT_TRUE(MatchesGoldenImage("Tests/E2E/Goldens/GameRoundResult.png", result, kWidth, kHeight, {8, 0.005}));
}
} // namespace
