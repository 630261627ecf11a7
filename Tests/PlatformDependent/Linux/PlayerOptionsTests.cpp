/*
 * Tests the player's command-line parser and the replay script parser. The option cases check that
 * every field is filled, that --fixed-dt takes a comma-separated list of frame times, and that
 * each bad command line gives false with a non-empty error. The replay cases check that events
 * come back sorted by frame, with comments and blank lines skipped, and that a faulty line is
 * reported with its number and what was expected.
 */
#include "PlatformDependent/Linux/PlayerOptions.h"
#include "PlatformDependent/Linux/Replay.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Takes the vector by value, so putting the program name in front, where argv[0] sits, leaves the
// caller's list alone; {"--frames", "3"} reaches the parser as three arguments.
bool Parse(std::vector<const char*> arguments, PlayerOptions& options, std::string& error)
{
    arguments.insert(arguments.begin(), "tavik_player");
    return ParsePlayerOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(PlayerOptions, ReadsEveryOption)
{
    PlayerOptions options;
    std::string error;
    // Both --screenshot options are kept in command-line order, each split at its colon into a
    // frame number and a path.
    ASSERT_TRUE(Parse({"--bundle", "/b", "--headless", "--frames", "3", "--fixed-dt", "0.02", "--replay", "r.txt",
                       "--screenshot", "2:out/x.png", "--screenshot", "3:y.png", "--level", "DevTools", "--help"},
                      options, error))
        << error;
    EXPECT_EQ(options.bundlePath, "/b");
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frameLimit, 3);
    EXPECT_DOUBLE_EQ(options.fixedDeltaTime, 0.02);
    EXPECT_EQ(options.replayPath, "r.txt");
    ASSERT_EQ(options.screenshots.size(), 2u);
    EXPECT_EQ(options.screenshots[0].frame, 2);
    EXPECT_EQ(options.screenshots[0].path, "out/x.png");
    EXPECT_EQ(options.screenshots[1].frame, 3);
    EXPECT_EQ(options.screenshots[1].path, "y.png");
    EXPECT_EQ(options.startLevel, "DevTools");
    EXPECT_TRUE(options.help);
}

TEST(PlayerOptions, FixedDtTakesAListOfFrameTimes)
{
    // value, frame times
    const std::vector<std::pair<const char*, std::vector<double>>> cases = {
        {"0.033", {0.033}}, {"0.0165,0.045", {0.0165, 0.045}}, {"0.01,0.05,0.01", {0.01, 0.05, 0.01}}};
    // A single value gives a one-element list, and fixedDeltaTime is always the list's first time,
    // so "0.0165,0.045" gives 0.0165.
    for (const auto& [value, times] : cases)
    {
        PlayerOptions options;
        std::string error;
        ASSERT_TRUE(Parse({"--fixed-dt", value}, options, error)) << value << ": " << error;
        EXPECT_EQ(options.fixedFrameTimes, times) << value;
        EXPECT_DOUBLE_EQ(options.fixedDeltaTime, times.front()) << value;
    }
}

TEST(PlayerOptions, RefusesBadCommandLines)
{
    // Covers missing values, zero, negative or trailing-junk numbers, non-finite times,
    // screenshots without a frame or a path or at frame 0, empty strings, empty items or a wrong
    // separator in the time list, and screenshots past the --frames limit (3 past 2, 4 past 3).
    const std::vector<std::vector<const char*>> cases = {
        {"--frames"},           {"--frames", "0"},          {"--frames", "-4"},         {"--frames", "3x"},
        {"--fixed-dt", "0"},    {"--fixed-dt", "nan"},      {"--fixed-dt", "inf"},      {"--screenshot", "2"},
        {"--screenshot", ":a"}, {"--screenshot", "0:a"},    {"--screenshot", "2:"},     {"--bogus"},
        {"--bundle", ""},       {"--frames", "2", "--screenshot", "3:x.png"},
        {"--fixed-dt", "0.02,"}, {"--fixed-dt", ",0.02"},   {"--fixed-dt", "0.02,,0.03"}, {"--fixed-dt", "0.02,0"},
        {"--fixed-dt", "0.02;0.03"}, {"--level"},  {"--level", ""},
        {"--frames", "3", "--screenshot", "1:a.png", "--screenshot", "4:b.png"},
    };
    for (const auto& arguments : cases)
    {
        PlayerOptions options;
        std::string error;
        EXPECT_FALSE(Parse(arguments, options, error)) << arguments[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(Replay, ParsesEventsSortedByFrame)
{
    std::vector<ReplayEvent> events;
    std::string error;
    // The events come in frame order 5, 6, 2, 3, 3 and must come back as 2, 3, 3, 5, 6, with the
    // two frame-3 key events in their file order, down before up.
    const char* text = "# a tap\n"
                       "5 touch began 1 100 200\n"
                       "\n"
                       "6 touch ended 1 101.5 200 2   # double tap\n"
                       "2 accel 0 -1 0\n"
                       "3 key down space\n"
                       "3 key up left ctrl  \n";
    ASSERT_TRUE(ParseReplay(text, events, error)) << error;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].frame, 2);
    EXPECT_EQ(events[0].kind, ReplayEvent::Kind::Accelerometer);
    EXPECT_FLOAT_EQ(events[0].y, -1.0f);
    EXPECT_EQ(events[1].kind, ReplayEvent::Kind::Key);
    EXPECT_TRUE(events[1].down);
    EXPECT_EQ(events[1].key, 32);
    EXPECT_FALSE(events[2].down);
    EXPECT_EQ(events[2].key, 306);
    EXPECT_EQ(events[3].phase, TouchPhase::Began);
    EXPECT_EQ(events[4].phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(events[4].x, 101.5f);
    EXPECT_EQ(events[4].tapCount, 2);
}

TEST(Replay, ReportsTheFaultyLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1 touch began 1 100\n", "line 1: expected the touch position x y"},
        {"\n0 accel 0 0 0\n", "line 2: expected a frame number of 1 or more"},
        {"1 touch wiggle 1 0 0\n", "line 1: expected a touch phase (began, moved, stationary, ended, cancelled)"},
        {"1 accel 0 0\n", "line 1: expected the acceleration x y z"},
        {"1 key down nosuchkey\n", "line 1: unknown key 'nosuchkey'"},
        {"1 jump\n", "line 1: unknown event 'jump' (expected touch, accel or key)"},
        {"1 accel 0 0 0 9\n", "line 1: unexpected '9'"},
        {"1 accel 0 nan 0\n", "line 1: expected the acceleration x y z"},
        {"1\n", "line 1: expected an event after the frame number"},
    };
    for (const auto& [text, expected] : cases)
    {
        std::vector<ReplayEvent> events;
        std::string error;
        EXPECT_FALSE(ParseReplay(text, events, error)) << text;
        EXPECT_EQ(error, expected) << text;
    }
}
} // namespace
