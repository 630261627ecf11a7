/*
 * Tests how the screen manager handles a fixed resolution. SetResolution snaps any request to one
 * of two orientations of a 320x480 screen and logs one message when the request matches neither.
 * It also writes the chosen size and the fullscreen flag to player preferences. SetUp clears
 * preferences and hooks log capture. GetScreenManager returns a shared object, so TearDown unhooks
 * the capture and restores the upright resolution and a visible cursor; otherwise one test's
 * screen state would carry into the next.
 */
#include "PlatformDependent/Linux/PlayerPrefs.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Misc/EngineServices.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Holds the messages captured by RecordLog. It is cleared in SetUp and again before each case, so
// a count covers only the calls made since then.
std::vector<std::string> gLogged;
// Log preprocessor hook that keeps only the message text and ignores the other arguments.
void RecordLog(std::string& message, int, std::string&, int&, int, const Object*)
{
    gLogged.push_back(message);
}

class ScreenManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        // Preferences are wiped first, so later HasKey checks see only keys written by the code
        // under test.
        PlayerPrefs::DeleteAll();
        gLogged.clear();
        RegisterLogPreprocessor(RecordLog);
    }
    void TearDown() override
    {
        RegisterLogPreprocessor(nullptr);
        // Restores upright 320x480 and the fullscreen flag, which later tests read as their
        // starting state.
        GetScreenManager().SetResolution(320, 480, true, 0);
        GetScreenManager().SetShowCursor(true);
        PlayerPrefs::DeleteAll();
    }
};

TEST_F(ScreenManagerTest, StartsUprightWithFixedResolution)
{
    ScreenManager& screen = GetScreenManager();
    EXPECT_EQ(screen.GetWidth(), 320);
    EXPECT_EQ(screen.GetHeight(), 480);
    EXPECT_TRUE(screen.GetResolutions().empty());
    EXPECT_EQ(GetEngineServices().screen->GetScreenWidth(), 320);
    EXPECT_EQ(GetEngineServices().screen->GetScreenHeight(), 480);
}

TEST_F(ScreenManagerTest, SetResolutionPicksOrientationAndWritesPreferences)
{
    struct Case
    {
        int width, height;
        bool logs;
        int expectedWidth, expectedHeight;
    };
    // Two exact orientations pass without a log. 640x480 is wider than tall, so it snaps to
    // landscape 480x320 and logs. 300x500 is taller than wide, so it snaps to portrait 320x480 and
    // logs.
    const Case cases[] = {
        {480, 320, false, 480, 320},
        {320, 480, false, 320, 480},
        {640, 480, true, 480, 320},
        {300, 500, true, 320, 480},
    };
    ScreenManager& screen = GetScreenManager();
    for (const Case& c : cases)
    {
        gLogged.clear();
        EXPECT_TRUE(screen.SetResolution(c.width, c.height, true, 60));
        EXPECT_EQ(screen.GetWidth(), c.expectedWidth) << c.width;
        EXPECT_EQ(screen.GetHeight(), c.expectedHeight) << c.width;
        EXPECT_EQ(gLogged.size(), c.logs ? 1u : 0u) << c.width;
        if (c.logs && !gLogged.empty())
        {
            EXPECT_EQ(gLogged[0], "Resolution not supported on iPhone");
        }
        EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Resolution Width"), c.expectedWidth);
        EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Resolution Height"), c.expectedHeight);
        EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Is Fullscreen mode"), 1);
        // The current resolution stays 320x480 whichever orientation was chosen. Only the refresh
        // rate passed in (60) shows up in it.
        const ScreenManager::Resolution current = screen.GetCurrentResolution();
        EXPECT_EQ(current.width, 320);
        EXPECT_EQ(current.height, 480);
        EXPECT_EQ(current.refreshRate, 60);
    }
}

// Writes happen only on a change. Asking for vertical orientation while already vertical writes no
// preference, while switching to horizontal swaps the width to 480 and saves it. The fullscreen
// flag behaves the same way: setting true, its state after TearDown, writes nothing, and setting
// false saves the landscape height of 320.
TEST_F(ScreenManagerTest, VerticalOrientationSwapsOnlyOnChange)
{
    iphone::SetVerticalOrientation(true);
    EXPECT_FALSE(PlayerPrefs::HasKey("Screenmanager Resolution Width"));

    iphone::SetVerticalOrientation(false);
    EXPECT_FALSE(iphone::IsVerticalOrientation());
    EXPECT_EQ(GetScreenManager().GetWidth(), 480);
    EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Resolution Width"), 480);

    PlayerPrefs::DeleteAll();
    GetScreenManager().SetIsFullScreen(true);
    EXPECT_FALSE(PlayerPrefs::HasKey("Screenmanager Resolution Width"));
    GetScreenManager().SetIsFullScreen(false);
    EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Resolution Height"), 320);
}

// Locking the cursor is accepted but has no effect, since GetLockCursor stays false. Cursor
// visibility and in-window state set through the engine services show up in the screen manager's
// getters.
TEST_F(ScreenManagerTest, CursorFlags)
{
    ScreenManager& screen = GetScreenManager();
    EXPECT_TRUE(screen.GetShowCursor());
    EXPECT_TRUE(screen.GetCursorShown());
    screen.SetLockCursor(true);
    EXPECT_FALSE(screen.GetLockCursor());

    ScreenServices& services = *GetEngineServices().screen;
    services.SetShowCursor(false);
    EXPECT_FALSE(services.GetShowCursor());
    EXPECT_FALSE(screen.GetCursorShown());
    services.SetCursorInWindow(true);
    EXPECT_TRUE(screen.GetCursorInsideWindow());
    services.SetCursorInWindow(false);
    EXPECT_FALSE(screen.GetCursorInsideWindow());
}
} // namespace
