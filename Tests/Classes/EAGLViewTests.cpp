#include "Classes/EAGLView.h"
#include "PlatformDependent/Linux/PlatformClock.h"
#include "Runtime/Input/DeviceSettings.h"
#include "Runtime/Misc/EngineServices.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
struct TouchCall
{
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
    ASSERT_EQ(touches.calls.size(), 5u);

    const TouchCall& moved = touches.calls[2];
    ASSERT_EQ(moved.touches.size(), 1u);
    EXPECT_EQ(moved.touches[0].previousX, 10.0f);
    EXPECT_EQ(moved.touches[0].x, 12.0f);
    EXPECT_EQ(moved.allTouches.size(), 2u);

    const TouchCall& ended = touches.calls[3];
    EXPECT_EQ(ended.touches[0].phase, TouchPhase::Ended);
    EXPECT_EQ(ended.touches[0].tapCount, 2);
    EXPECT_EQ(ended.allTouches.size(), 2u) << "the ending touch is still in the event's set";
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
    gUptimeNow = 86400LL * 1000000000LL;
    SetClockSource(UptimeClock);
    view.SendTouch(TouchPhase::Began, 1, 10, 20, 1);
    gUptimeNow += 1000000; // one millisecond
    view.SendTouch(TouchPhase::Moved, 1, 11, 20, 1);
    UseMonotonicClock();
    ASSERT_EQ(touches.calls.size(), 2u);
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
    iphone::SetMultiTouchEnabled(true);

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
    EXPECT_TRUE(view.HandleEvent(down, 320, 480));
    ASSERT_EQ(touches.calls.size(), 3u);
    EXPECT_EQ(touches.calls[1].touches[0].phase, TouchPhase::Cancelled);
    EXPECT_EQ(touches.calls[2].touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches.calls[2].allTouches.size(), 1u);
    EXPECT_FLOAT_EQ(touches.calls[2].touches[0].x, 160.0f);
}
} // namespace
