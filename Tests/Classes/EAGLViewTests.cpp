/*
 * Checks how EAGLView and HandleKeyEvent turn touches and SDL finger, mouse and key events into
 * calls on the engine's touch and input services. Recording fakes stand in for those services
 * through GetEngineServices(), so each test reads back the touches, the full set of active touches
 * and the key codes that reached the engine. The last test uses the real touch layer instead and
 * reads its per-frame state. Global state a test changes, namely the clock source and the
 * multi-touch mode, is put back before that test's assertions.
 */
#include "Classes/EAGLView.h"
#include "Classes/WindowKeys.h"
#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/Input/DeviceSettings.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/EngineServices.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
struct TouchCall
{
    // Both arrays are copied, so checks made after the call do not rely on the caller's buffers.
    std::vector<TouchRecord> touches;
    std::vector<TouchRecord> allTouches;
};

struct RecordingTouches final : TouchInputServices
{
    std::vector<TouchCall> calls;
    void InputInit() override {}
    void InputProcess() override {}
    void OnProcessTouchEvents(const TouchRecord* touches, int touchCount, const TouchRecord* allTouches,
                              int allTouchCount) override
    {
        calls.push_back({{touches, touches + touchCount}, {allTouches, allTouches + allTouchCount}});
    }
    void OnDidAccelerate(float, float, float, double) override {}
    void ResetInput() override {}
};

class EAGLViewTest : public testing::Test
{
protected:
    // Declared first, so it is constructed before the fake and the view and destroyed after them.
    ScopedEngineServices saved;
    RecordingTouches touches;
    EAGLView view;

    void SetUp() override { GetEngineServices().touchInput = &touches; }
};

TEST_F(EAGLViewTest, EveryPhaseReachesTheTouchLayerWithTheFullSet)
{
    view.SendTouch(TouchPhase::Moved, 7, 1, 1, 1); // never began: dropped
    EXPECT_TRUE(touches.calls.empty());

    view.SendTouch(TouchPhase::Began, 1, 10, 20, 1);
    view.SendTouch(TouchPhase::Began, 2, 30, 40, 1);
    view.SendTouch(TouchPhase::Moved, 1, 12, 22, 1);
    view.SendTouch(TouchPhase::Ended, 1, 12, 22, 2);
    view.SendTouch(TouchPhase::Cancelled, 2, 30, 40, 1);
    // One call per phase, and the dropped Moved adds none.
    ASSERT_EQ(touches.calls.size(), 5u);

    const TouchCall& moved = touches.calls[2];
    ASSERT_EQ(moved.touches.size(), 1u);
    // The previous position is where touch 1 began, and with both fingers down the full set holds
    // two.
    EXPECT_EQ(moved.touches[0].previousX, 10.0f);
    EXPECT_EQ(moved.touches[0].x, 12.0f);
    EXPECT_EQ(moved.allTouches.size(), 2u);

    const TouchCall& ended = touches.calls[3];
    EXPECT_EQ(ended.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(ended.touches[0].tapCount, 2);
    EXPECT_EQ(ended.allTouches.size(), 2u) << "the ending touch is still in the event's set";
    // Touch 1 leaves the set only after its Ended event, so the cancel of touch 2 sees just
    // itself.
    EXPECT_EQ(touches.calls[4].allTouches.size(), 1u);
}

// The platform clock after a day of uptime, moved by hand.
int64_t gUptimeNow = 0;
int64_t UptimeClock()
{
    return gUptimeNow;
}

TEST_F(EAGLViewTest, TouchTimestampsCountFromThePlayersStart)
{
    // One day in nanoseconds: 86,400,000,000,000 does not fit a 32-bit int, so the LL suffixes
    // keep the product in 64-bit arithmetic.
    gUptimeNow = 86400LL * 1000000000LL;
    SetClockSource(UptimeClock);
    view.SendTouch(TouchPhase::Began, 1, 10, 20, 1);
    gUptimeNow += 1000000; // one millisecond
    view.SendTouch(TouchPhase::Moved, 1, 11, 20, 1);
    // Put back before the assertions, so a failing ASSERT cannot leave the fake clock installed.
    UseMonotonicClock();
    ASSERT_EQ(touches.calls.size(), 2u);
    // Counted from the start, the millisecond survives as a float; counted from a day of uptime it
    // would not, because floats near 86400 are spaced 2^-7, about 0.0078, apart.
    EXPECT_EQ(touches.calls[0].touches[0].timestamp, 0.0);
    // Narrowed to a float, as the touch slots keep it, the millisecond is still there.
    EXPECT_NEAR(static_cast<float>(touches.calls[1].touches[0].timestamp), 0.001f, 1e-6f);
}

TEST_F(EAGLViewTest, WithMultiTouchOffOnlyTheFirstFingerIsPassedOn)
{
    EXPECT_TRUE(iphone::IsMultiTouchEnabled());
    iphone::SetMultiTouchEnabled(false);
    EXPECT_FALSE(iphone::IsMultiTouchEnabled());
    view.SendTouch(TouchPhase::Began, 1, 10, 20, 1);
    view.SendTouch(TouchPhase::Began, 2, 30, 40, 1); // a second finger while the first is down
    view.SendTouch(TouchPhase::Moved, 2, 31, 40, 1);
    view.SendTouch(TouchPhase::Moved, 1, 11, 20, 1);
    view.SendTouch(TouchPhase::Ended, 2, 31, 40, 1);
    view.SendTouch(TouchPhase::Ended, 1, 11, 20, 1);
    view.SendTouch(TouchPhase::Began, 3, 50, 60, 1); // the screen is free again
    // Re-enabled before the assertions, since the mode is global and other tests expect it on.
    iphone::SetMultiTouchEnabled(true);

    // Only finger 1's Began, Moved and Ended get through, plus finger 3's Began once the screen is
    // free.
    ASSERT_EQ(touches.calls.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(touches.calls[i].touches[0].identity, 1) << i;
        EXPECT_EQ(touches.calls[i].allTouches.size(), 1u) << i;
    }
    EXPECT_EQ(touches.calls[3].touches[0].identity, 3);
}

TEST_F(EAGLViewTest, AFingerDownAgainCancelsItsLostTouch)
{
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 5;
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.5f;
    EXPECT_TRUE(view.HandleEvent(down, 320, 480));
    // When the same finger id goes down again, its open touch is cancelled and a new one begins,
    // which gives Began, Cancelled, Began.
    EXPECT_TRUE(view.HandleEvent(down, 320, 480));
    ASSERT_EQ(touches.calls.size(), 3u);
    EXPECT_EQ(touches.calls[1].touches[0].phase, TouchPhase::Cancelled);
    EXPECT_EQ(touches.calls[2].touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches.calls[2].allTouches.size(), 1u);
    // Finger coordinates are fractions of the window, so 0.5 of 320 gives 160.
    EXPECT_FLOAT_EQ(touches.calls[2].touches[0].x, 160.0f);
}

struct RecordingKeys final : InputManagerServices
{
    std::vector<std::pair<int, bool>> keys;
    void ProcessInput() override {}
    void InputEndFrame() override {}
    void SetKeyState(int key, bool down) override { keys.emplace_back(key, down); }
    float GetMouseX() override { return 0; }
    float GetMouseY() override { return 0; }
};

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    // A nonzero repeat marks an auto-repeated key down.
    event.key.repeat = repeat;
    return event;
}

TEST_F(EAGLViewTest, WindowKeysReachTheInputManagerUnderTheirEngineCodes)
{
    RecordingKeys keys;
    GetEngineServices().inputManager = &keys;
    const SDL_Event events[] = {
        KeyEvent(SDL_KEYDOWN, SDLK_SPACE),       KeyEvent(SDL_KEYDOWN, SDLK_SPACE, 1), // a repeat is no new press
        KeyEvent(SDL_KEYUP, SDLK_SPACE),         KeyEvent(SDL_KEYDOWN, SDLK_a),
        KeyEvent(SDL_KEYDOWN, SDLK_UP),          KeyEvent(SDL_KEYDOWN, SDLK_F1),
        KeyEvent(SDL_KEYDOWN, SDLK_LCTRL),       KeyEvent(SDL_KEYDOWN, SDLK_KP_ENTER),
        KeyEvent(SDL_KEYDOWN, SDLK_AUDIOPLAY), // no engine code: dropped
    };
    for (const SDL_Event& event : events)
        EXPECT_TRUE(HandleKeyEvent(event));
    // Nine events give seven calls: the repeat and the key without an engine code are dropped, yet
    // HandleKeyEvent still returns true for both.
    const std::vector<std::pair<int, bool>> expected = {{32, true}, {32, false}, {97, true}, {273, true},
                                                        {282, true}, {306, true}, {271, true}};
    EXPECT_EQ(keys.keys, expected);

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    // A mouse button is not a key event, so HandleKeyEvent returns false.
    EXPECT_FALSE(HandleKeyEvent(click));
}

// A click shorter than a frame: the button goes down and up between two frames. The window passes
// both on, so the touch layer reports one touch, ended, in exactly one frame.
TEST_F(EAGLViewTest, AClickShorterThanAFrameIsOneEndedTouchForOneFrame)
{
    // This test uses the real touch layer, so it can read the per-frame touch state that layer
    // builds.
    GetEngineServices().touchInput = &GetTouchInputServices();
    iphone::InputInit();
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.clicks = 1;
    down.button.x = 100;
    down.button.y = 200;
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    EXPECT_TRUE(view.HandleEvent(down, 320, 480));
    EXPECT_TRUE(view.HandleEvent(up, 320, 480));

    InputProcess(); // the frame after the click
    ASSERT_EQ(iphone::GetTouchCount(), 1);
    iphone::Touch touch{};
    ASSERT_TRUE(iphone::GetTouch(0, touch));
    EXPECT_EQ(touch.phase, iphone::kTouchEnded);
    EXPECT_EQ(touch.tapCount, 1);
    EXPECT_FLOAT_EQ(touch.positionX, 100.0f);
    EXPECT_FLOAT_EQ(touch.positionY, 280.0f); // from the bottom of the 480-pixel screen
    InputProcess();
    // The ended touch is gone one frame later.
    EXPECT_EQ(iphone::GetTouchCount(), 0);
}
} // namespace
