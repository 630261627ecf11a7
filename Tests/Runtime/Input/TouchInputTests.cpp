/*
 * Tests touch and accelerometer input by standing in for the platform. Send records each changed
 * finger in the map of fingers down and passes both the changed records and the full down list to
 * OnProcessTouchEvents. It drops ended or cancelled fingers only after that delivery. Tick runs
 * UpdateStationaryTouches for the current event frame and then advances gEventFrame, and touches
 * can be read through GetTouchCount and GetTouch only after a Tick. SetUp reinitialises input and
 * captures log messages together with their source file and line. The cases cover the sixteen
 * preset slots, merging several phases within one tick, stationary detection, freeing ended slots,
 * the slot limit, stale fingers, orientation and accelerometer sample deltas.
 */
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Index-aligned with gLogged: entry k is the file and line of message k.
std::vector<std::string> gLogged;
std::vector<std::string> gLoggedSources;
void RecordLog(std::string& message, int, std::string& file, int& line, int, const Object*)
{
    gLogged.push_back(message);
    gLoggedSources.push_back(file + " " + std::to_string(line));
}

// Builds one platform record. The timestamp defaults to 0 for tests that do not look at timing.
TouchRecord Finger(int identity, TouchPhase phase, float x, float y, float previousX, float previousY,
                   double timestamp = 0.0)
{
    TouchRecord record;
    record.identity = identity;
    record.phase = phase;
    record.x = x;
    record.y = y;
    record.previousX = previousX;
    record.previousY = previousY;
    record.timestamp = timestamp;
    return record;
}

// Stands in for the platform: remembers which fingers are down and lists them with every delivery.
class TouchInputTest : public testing::Test
{
protected:
    // Keyed by platform identity, so the full list handed over is in ascending identity order.
    std::map<int, TouchRecord> down;

    void SetUp() override
    {
        EnsureClassesRegistered();
        iphone::InputInit();
        gLogged.clear();
        gLoggedSources.clear();
        RegisterLogPreprocessor(RecordLog);
    }
    void TearDown() override
    {
        RegisterLogPreprocessor(nullptr);
        GetScreenManager().SetResolution(320, 480, true, 0);
    }

    void Send(const std::vector<TouchRecord>& changed)
    {
        for (const TouchRecord& record : changed)
            down[record.identity] = record;
        std::vector<TouchRecord> all;
        for (const auto& entry : down)
            all.push_back(entry.second);
        // The code under test compares these two lists. A slot whose finger is missing from the
        // full list is cancelled, as the stale-finger test shows.
        iphone::OnProcessTouchEvents(changed.data(), static_cast<int>(changed.size()), all.data(),
                                     static_cast<int>(all.size()));
        for (const TouchRecord& record : changed)
        {
            if (record.phase == TouchPhase::Ended || record.phase == TouchPhase::Cancelled)
                down.erase(record.identity);
        }
    }

    // Settles the current event frame before advancing the counter, so later Sends land in the
    // next frame.
    static void Tick()
    {
        iphone::UpdateStationaryTouches(iphone::gEventFrame);
        ++iphone::gEventFrame;
    }

    // Records a test failure when the index has no touch, and then returns the zeroed touch.
    static iphone::Touch TouchAt(uint32_t index)
    {
        iphone::Touch touch{};
        EXPECT_TRUE(iphone::GetTouch(index, touch));
        return touch;
    }
};

TEST_F(TouchInputTest, StartUpLeavesSixteenFreeCancelledSlots)
{
    // After InputInit the event frame is 1. Every slot carries its own index as id, is in the
    // cancelled phase and has no platform touch, so the count is 0.
    EXPECT_EQ(iphone::gEventFrame, 1u);
    for (int i = 0; i < iphone::kMaxTouchCount; ++i)
    {
        EXPECT_EQ(iphone::gTouches[i].touch.id, i);
        EXPECT_EQ(iphone::gTouches[i].touch.phase, iphone::kTouchCancelled);
        EXPECT_FALSE(iphone::gTouches[i].hasPlatformTouch);
    }
    EXPECT_EQ(iphone::GetTouchCount(), 0);
    iphone::Touch touch{};
    EXPECT_FALSE(iphone::GetTouch(0, touch));
}

TEST_F(TouchInputTest, BeganAndMovedInOneTickReadsBeganWithAccumulatedDelta)
{
    Send({Finger(5, TouchPhase::Began, 10, 300, 10, 300, 1.0)});
    Send({Finger(5, TouchPhase::Moved, 14, 290, 10, 300, 1.25)});
    // Deliveries are only buffered; the tick publishes them.
    EXPECT_EQ(iphone::GetTouchCount(), 0); // nothing is reported before the tick
    Tick();
    ASSERT_EQ(iphone::GetTouchCount(), 1);
    const iphone::Touch touch = TouchAt(0);
    // The reported id is the slot index, 0, not the platform identity 5.
    EXPECT_EQ(touch.id, 0);
    EXPECT_EQ(touch.phase, iphone::kTouchBegan);
    EXPECT_FLOAT_EQ(touch.positionX, 14.0f);
    // Platform y is flipped against the 480 height: 480 - 290 = 190. The delta of 10 is likewise
    // 300 - 290 flipped.
    EXPECT_FLOAT_EQ(touch.positionY, 190.0f);
    EXPECT_FLOAT_EQ(touch.deltaX, 4.0f);
    EXPECT_FLOAT_EQ(touch.deltaY, 10.0f);
    EXPECT_FLOAT_EQ(touch.timeDelta, 1.25f); // measured from the never-used slot's timestamp 0
    EXPECT_EQ(touch.tapCount, 1);
}

TEST_F(TouchInputTest, StillFingerTurnsStationaryEveryTick)
{
    Send({Finger(1, TouchPhase::Began, 10, 300, 10, 300)});
    Tick();
    EXPECT_EQ(TouchAt(0).phase, iphone::kTouchBegan);
    for (int frame = 0; frame < 3; ++frame)
    {
        Tick();
        ASSERT_EQ(iphone::GetTouchCount(), 1);
        const iphone::Touch touch = TouchAt(0);
        EXPECT_EQ(touch.phase, iphone::kTouchStationary);
        EXPECT_EQ(touch.deltaX, 0.0f);
        EXPECT_EQ(touch.deltaY, 0.0f);
        // A finger that has not moved reads Stationary with zero delta on each tick after the
        // first. Its y stays 480 - 300 = 180.
        EXPECT_FLOAT_EQ(touch.positionY, 180.0f);
    }
    Send({Finger(1, TouchPhase::Moved, 20, 300, 10, 300)});
    Tick();
    EXPECT_EQ(TouchAt(0).phase, iphone::kTouchMoved);
    EXPECT_FLOAT_EQ(TouchAt(0).deltaX, 10.0f);
}

TEST_F(TouchInputTest, EndedFingerIsReportedOnceThenFreed)
{
    Send({Finger(3, TouchPhase::Began, 10, 10, 10, 10)});
    Send({Finger(3, TouchPhase::Ended, 10, 10, 10, 10)});
    Tick();
    ASSERT_EQ(iphone::GetTouchCount(), 1);
    EXPECT_EQ(TouchAt(0).phase, iphone::kTouchEnded);
    Tick();
    // The Ended phase is reported for one tick only, and the next tick hides the slot.
    EXPECT_EQ(iphone::GetTouchCount(), 0);
    EXPECT_TRUE(iphone::gTouches[0].hasPlatformTouch);
    Send({});
    // The slot still holds its platform touch until the next delivery, even an empty one, releases
    // it.
    EXPECT_FALSE(iphone::gTouches[0].hasPlatformTouch);
}

TEST_F(TouchInputTest, SeventeenthFingerIsIgnored)
{
    std::vector<TouchRecord> fingers;
    for (int i = 0; i < 17; ++i)
        fingers.push_back(Finger(100 + i, TouchPhase::Began, static_cast<float>(i), 0, static_cast<float>(i), 0));
    Send(fingers);
    Tick();
    // Only sixteen slots exist. The seventeenth finger (x 16) is dropped without a log, and the
    // last slot holds x 15.
    ASSERT_EQ(iphone::GetTouchCount(), 16);
    EXPECT_FLOAT_EQ(TouchAt(15).positionX, 15.0f);
    iphone::Touch touch{};
    EXPECT_FALSE(iphone::GetTouch(16, touch));
    EXPECT_TRUE(gLogged.empty());
}

TEST_F(TouchInputTest, FingerMissingFromThePlatformListIsCancelledAsStale)
{
    Send({Finger(1, TouchPhase::Began, 0, 0, 0, 0), Finger(2, TouchPhase::Began, 5, 0, 5, 0)});
    // Hiding finger 2 from the full list while its slot is still live makes the next delivery see
    // it as stale.
    down.erase(2);
    Send({Finger(1, TouchPhase::Moved, 1, 0, 0, 0)});
    ASSERT_EQ(gLogged.size(), 1u);
    EXPECT_EQ(gLogged[0], "Stale touch detected!");
    // The expected source includes a line number, so it must change if the logging call moves.
    EXPECT_EQ(gLoggedSources[0], "Runtime/Input/TouchInput 184");
    EXPECT_EQ(iphone::gTouches[1].touch.phase, iphone::kTouchCancelled);
    // Slot 1 (finger 2) is cancelled, while slot 0 keeps Began because no tick has run yet.
    EXPECT_EQ(iphone::gTouches[0].touch.phase, iphone::kTouchBegan);
}

TEST_F(TouchInputTest, OrientationTransformsPlatformPoints)
{
    Send({Finger(1, TouchPhase::Began, 10, 300, 10, 300)});
    GetScreenManager().SetResolution(480, 320, true, 0);
    Send({Finger(2, TouchPhase::Began, 10, 300, 10, 300)});
    Tick();
    EXPECT_FLOAT_EQ(TouchAt(0).positionX, 10.0f);
    // Finger 1 was converted in upright mode when delivered, so it keeps its flipped y of 180
    // after the change.
    EXPECT_FLOAT_EQ(TouchAt(0).positionY, 180.0f);
    EXPECT_FLOAT_EQ(TouchAt(1).positionX, 300.0f);
    // In landscape 480x320 the point (10, 300) maps to (300, 10). The platform y becomes x and the
    // platform x becomes y.
    EXPECT_FLOAT_EQ(TouchAt(1).positionY, 10.0f);
}

TEST_F(TouchInputTest, AccelerometerSamplesCarryTimeDeltasPerInterval)
{
    // Set to -1 before the first sample, which then reads a delta of 0 as checked below.
    iphone::gLastAccelerationTimestamp = -1.0;
    iphone::OnDidAccelerate(Vector3f(0, -1, 0), 5.0);
    iphone::OnDidAccelerate(Vector3f(0.5f, -1, 0), 5.5);
    Tick();
    ASSERT_EQ(iphone::GetAccelerationCount(), 2);
    iphone::Acceleration sample{};
    iphone::GetAcceleration(0, sample);
    EXPECT_EQ(sample.deltaTime, 0.0f);
    iphone::GetAcceleration(1, sample);
    // The second sample's delta is its gap from the previous sample: 5.5 - 5.0 = 0.5.
    EXPECT_FLOAT_EQ(sample.deltaTime, 0.5f);
    EXPECT_FLOAT_EQ(sample.acc.x, 0.5f);
    EXPECT_FLOAT_EQ(iphone::GetAcceleration().x, 0.5f);

    Tick(); // no sample in this interval: the previous ones stay readable
    // A tick with no new samples keeps the previous list.
    EXPECT_EQ(iphone::GetAccelerationCount(), 2);

    iphone::OnDidAccelerate(Vector3f(0, 0, -1), 6.0);
    Tick();
    ASSERT_EQ(iphone::GetAccelerationCount(), 1);
    iphone::GetAcceleration(0, sample);
    // A new interval replaces the list. The delta is measured from the last sample of the earlier
    // interval, 6.0 - 5.5 = 0.5.
    EXPECT_FLOAT_EQ(sample.deltaTime, 0.5f);
    EXPECT_FLOAT_EQ(iphone::GetAcceleration().z, -1.0f);
}
} // namespace
