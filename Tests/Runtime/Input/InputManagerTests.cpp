/*
 * Covers the key name tables and the InputManager: axes rising and falling per frame, per-frame
 * button and key states, default axes surviving serialization, and unknown stored key names. The
 * fixture installs fresh time and input managers in the manager context and fixes the clock to
 * ManualClock. With a capture frame rate of 30, each Frame therefore advances time by 1/30 s,
 * running the time update, input processing and the end of frame in that order. TearDown destroys
 * both managers and restores the monotonic clock.
 */
#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
TEST(KeyNames, TableLookups)
{
    // Unknown names, a capitalized "Space", the empty string and "%" all map to 0, so lookups are
    // case sensitive and 0 means no key.
    const std::pair<const char*, int> names[] = {
        {"space", 32},          {"mouse 0", 323},   {"joystick button 0", 330}, {"joystick 1 button 0", 350},
        {"joystick 9 button 19", 529}, {"return", 13}, {"enter", 271},          {"=", 61},
        {"equals", 272},        {"world 95", 255},  {"f15", 296},               {"[9]", 265},
        {"undo", 322},          {"Space", 0},       {"", 0},                    {"%", 0},
    };
    for (const auto& [name, code] : names)
        EXPECT_EQ(StringToKey(name), code) << name;
    // Codes without a name, such as 37, 65 and 530, give an empty string; exactly 438 codes below
    // kKeyCodeCount have names.
    EXPECT_EQ(KeyToString(37), "");
    EXPECT_EQ(KeyToString(65), "");
    EXPECT_EQ(KeyToString(530), "");
    EXPECT_EQ(KeyToString(34), "\"");
    int named = 0;
    for (int code = 0; code < kKeyCodeCount; ++code)
        named += KeyToString(code).empty() ? 0 : 1;
    EXPECT_EQ(named, 438);
}

int64_t gNow = 0;
// gNow is never advanced in these tests, so the clock stands still and frame length comes from the
// capture frame rate.
int64_t ManualClock()
{
    return gNow;
}

class InputManagerTest : public testing::Test
{
protected:
    TimeManager* time = nullptr;
    InputManager* input = nullptr;

    void SetUp() override
    {
        EnsureClassesRegistered();
        SetClockSource(ManualClock);
        time = new TimeManager(kCreateObjectDefault);
        input = new InputManager(kCreateObjectDefault);
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] = time;
        GetManagerContext().m_Managers[ManagerContext::kInputManager] = input;
        time->SetCaptureFramerate(30); // every frame lasts 1/30 s
    }
    void TearDown() override
    {
        DestroyObject(input);
        DestroyObject(time);
        UseMonotonicClock();
    }

    void Frame()
    {
        time->Update();
        input->ProcessInput();
        input->InputEndFrame();
    }
};

TEST_F(InputManagerTest, KeyAxisRisesSnapsAndFalls)
{
    input->SetKeyState(StringToKey("right"), true);
    // At 1/30 s per frame the axis climbs 0.1 per frame (3 units per second). It reaches 1 on
    // frame 10 and stays clamped there on frames 11 and 12.
    for (int frame = 1; frame <= 12; ++frame)
    {
        Frame();
        EXPECT_NEAR(input->GetAxis("Horizontal"), std::min(frame * 0.1f, 1.0f), 1e-5f) << frame;
    }
    input->SetKeyState(StringToKey("right"), false);
    input->SetKeyState(StringToKey("left"), true);
    // Reversing direction first snaps the smoothed value to 0 and then moves it 0.1 toward -1. The
    // raw value jumps straight to -1.
    Frame();
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f); // snap
    Frame();
    EXPECT_NEAR(input->GetAxis("Horizontal"), -0.1f, 1e-6f);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), -1.0f);

    input->SetKeyState(StringToKey("right"), true); // both: the value stays
    Frame();
    EXPECT_NEAR(input->GetAxis("Horizontal"), -0.1f, 1e-6f);
    input->SetKeyState(StringToKey("right"), false);
    input->SetKeyState(StringToKey("left"), false);
    // With no key held, gravity pulls -0.1 to 0 in one frame without overshooting.
    Frame(); // gravity back to exactly 0
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputManagerTest, ButtonsAndKeysPerFrame)
{
    const int ctrl = StringToKey("left ctrl");
    input->SetKeyState(ctrl, true);
    // Left ctrl drives Fire1. The down state holds only until InputEndFrame while the held state
    // continues, and releasing reports up in the same frame.
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    EXPECT_TRUE(input->GetButton("Fire1"));
    input->InputEndFrame();
    EXPECT_FALSE(input->GetButtonDown("Fire1"));
    EXPECT_TRUE(input->GetButton("Fire1"));
    input->SetKeyState(ctrl, false);
    EXPECT_TRUE(input->GetButtonUp("Fire1"));

    input->InputEndFrame();
    input->SetKeyState(StringToKey("space"), true); // down and up within one frame still counts
    input->SetKeyState(StringToKey("space"), false);
    EXPECT_TRUE(input->GetKey(32));
    EXPECT_TRUE(input->GetMouseButton(0) == false);
    // Code 323, "mouse 0" in the name table, also drives Fire1. Out-of-range key codes and
    // joystick numbers read as not pressed or 0, as does an axis name that no axis has.
    input->SetKeyState(323, true);
    EXPECT_TRUE(input->GetButtonDown("Fire1"));
    EXPECT_FALSE(input->GetKey(530));
    EXPECT_FALSE(input->GetKey(-1));
    EXPECT_EQ(input->GetJoystickPosition(-1, 0), 0.0f);
    EXPECT_EQ(input->GetJoystickPosition(10, 0), 0.0f);
    EXPECT_EQ(input->GetAxis("Window Shake X"), 0.0f);
}

TEST_F(InputManagerTest, DefaultAxesAndStoredKeyNames)
{
    const std::vector<InputAxis>& axes = input->GetAxes();
    // The default list holds 17 axes, with Horizontal at index 11 as a joystick axis and Jump
    // last.
    ASSERT_EQ(axes.size(), 17u);
    EXPECT_EQ(axes[11].GetName(), "Horizontal");
    EXPECT_EQ(axes[11].GetType(), InputAxis::kJoystickAxis);
    EXPECT_EQ(axes[16].GetName(), "Jump");

    std::vector<uint8_t> data;
    WriteObjectToVector(*input, data);
    InputManager* copy = new InputManager(kCreateObjectDefault);
    // The copy's axes are emptied so that the 17 read back must come from the stored data.
    copy->GetAxesForEditing().clear();
    ReadObjectFromVector(*copy, data);
    ASSERT_EQ(copy->GetAxes().size(), 17u);
    GetManagerContext().m_Managers[ManagerContext::kInputManager] = copy;
    // "joystick button 3" comes back from the stored data and must resolve to a key that fires
    // Jump.
    copy->SetKeyState(StringToKey("joystick button 3"), true);
    EXPECT_TRUE(copy->GetButtonDown("Jump"));
    // The original is reinstated before the copy is destroyed, so the context keeps no pointer to
    // it.
    GetManagerContext().m_Managers[ManagerContext::kInputManager] = input;
    DestroyObject(copy);
}

TEST_F(InputManagerTest, AStoredKeyNameMissingFromTheTableIsNoKey)
{
    InputAxis probe("Probe");
    probe.MakeButton(StringToKey("page up"), 0);
    input->GetAxesForEditing() = {probe};
    std::vector<uint8_t> data;
    WriteObjectToVector(*input, data);
    // The stored name becomes one of the same length that no key has.
    const std::string stored = "page up";
    const auto at = std::search(data.begin(), data.end(), stored.begin(), stored.end());
    ASSERT_NE(at, data.end());
    // Seven bytes are overwritten without a terminator, so the data keeps its size.
    std::copy_n("page xx", stored.size(), at);

    InputManager* copy = new InputManager(kCreateObjectDefault);
    ReadObjectFromVector(*copy, data);
    GetManagerContext().m_Managers[ManagerContext::kInputManager] = copy;
    // Neither code 0 (which StringToKey returns for unknown names) nor the original page up key
    // presses Probe.
    for (const int key : {0, StringToKey("page up")})
        copy->SetKeyState(key, true);
    EXPECT_FALSE(copy->GetButton("Probe"));
    EXPECT_FALSE(copy->GetButtonDown("Probe"));
    GetManagerContext().m_Managers[ManagerContext::kInputManager] = input;
    DestroyObject(copy);
}

// Two axes of one name whose values have equal magnitudes: the first in the list answers.
TEST_F(InputManagerTest, EqualMagnitudesReadTheFirstAxisOfTheName)
{
    InputAxis rising("Twin");
    rising.MakeAnalogKey(StringToKey("d"), 0, 0, 0);
    InputAxis falling = rising;
    falling.SetInvert(true);
    struct Case
    {
        std::vector<InputAxis> axes;
        float expected;
    };
    // In one frame each axis moves 0.1, the inverted one toward -0.1. The value read follows
    // whichever axis comes first in the list.
    const Case cases[] = {{{rising, falling}, 0.1f}, {{falling, rising}, -0.1f}};
    for (const Case& entry : cases)
    {
        input->GetAxesForEditing() = entry.axes;
        input->SetKeyState(StringToKey("d"), true);
        Frame();
        EXPECT_NEAR(input->GetAxis("Twin"), entry.expected, 1e-6f);
        input->SetKeyState(StringToKey("d"), false);
    }
}
} // namespace
