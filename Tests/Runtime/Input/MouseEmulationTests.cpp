/*
 * Tests touch-to-mouse emulation by feeding fingers to the engine's touch input service. It then
 * reads the resulting InputManager keys, mouse position and delta, and the GUI events queued
 * through RecordingGUI. The first finger holds mouse 0, a second mouse 1 and a third mouse 2; with
 * two fingers the mouse sits at their midpoint. Send keeps the list of fingers still down and
 * reports each change together with that list. Tick ends the input frame and then runs touch
 * processing, so a Send takes effect only after the next Tick.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/EngineServices.h"
#include "Tests/Support/EngineSetup.h"
#include "Tests/Support/ScopedEngineServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Events queued by the emulation, in order; tests clear it before each phase they check.
std::vector<InputEvent> gQueued;

// The GUI slot, recording the events the emulation queues.
struct RecordingGUI final : GUIServices
{
    void SendQueuedEvents() override {}
    void Repaint() override {}
    void GarbageCollectTextLayouts() override {}
    void FlushTextLayouts() override {}
    void QueueEvent(const InputEvent& event) override { gQueued.push_back(event); }
    void AddGUIScript(int32_t) override {}
    void RemoveGUIScript(int32_t) override {}
};

const int kMouse0 = 323;
const int kMouse1 = 324;
const int kMouse2 = 325;

TouchRecord Finger(int identity, TouchPhase phase, float x, float y)
{
    TouchRecord record;
    record.identity = identity;
    record.phase = phase;
    // Previous coordinates equal the current ones, so a record carries no movement of its own.
    record.x = record.previousX = x;
    record.y = record.previousY = y;
    return record;
}

// Fingers reach the engine through its entry points; each tick runs input processing and ends the frame.
class MouseEmulationTest : public testing::Test
{
protected:
    InputManager* input = nullptr;
    std::vector<TouchRecord> down;
    ScopedEngineServices services;
    RecordingGUI gui;

    void SetUp() override
    {
        EnsureClassesRegistered();
        input = new InputManager(kCreateObjectDefault);
        GetManagerContext().m_Managers[ManagerContext::kInputManager] = input;
        GetEngineServices().gui = &gui;
        GetEngineServices().touchInput->InputInit();
        Tick(); // settles the emulation state left by earlier tests
        // Events produced while settling are dropped so each test sees only its own.
        gQueued.clear();
    }
    void TearDown() override
    {
        GetManagerContext().m_Managers[ManagerContext::kInputManager] = nullptr;
        DestroyObject(input);
    }

    void Send(const TouchRecord& changed)
    {
        // A changed finger replaces its earlier record. Ended fingers are still listed in the call
        // that reports their end and are removed only afterwards.
        std::erase_if(down, [&](const TouchRecord& r) { return r.identity == changed.identity; });
        down.push_back(changed);
        GetEngineServices().touchInput->OnProcessTouchEvents(&changed, 1, down.data(), static_cast<int>(down.size()));
        if (changed.phase == TouchPhase::Ended)
            std::erase_if(down, [&](const TouchRecord& r) { return r.identity == changed.identity; });
    }

    void Tick()
    {
        // The frame ends before touch processing, so key down and up states set by InputProcess
        // stay readable until the next Tick.
        input->InputEndFrame();
        GetEngineServices().touchInput->InputProcess();
    }
};

TEST_F(MouseEmulationTest, OneFingerHoldsButtonZeroAndQueuesDragThenDown)
{
    // Mouse y is 480 minus touch y, so 380 becomes 100; the queued events keep the touch's own y
    // of 380.
    Send(Finger(1, TouchPhase::Began, 40, 380)); // (40, 100) from the bottom left
    Tick();
    EXPECT_TRUE(input->GetKey(kMouse0));
    EXPECT_TRUE(input->GetKeyDown(kMouse0));
    EXPECT_FALSE(input->GetKey(kMouse1));
    EXPECT_FLOAT_EQ(input->m_MousePosition[0], 40.0f);
    EXPECT_FLOAT_EQ(input->m_MousePosition[1], 100.0f);

    // A new press queues a drag and then a down for button 0, each with pressure 1, click count 1,
    // no delta and rays along +z.
    ASSERT_EQ(gQueued.size(), 2u);
    EXPECT_EQ(gQueued[0].type, InputEvent::kMouseDrag);
    EXPECT_EQ(gQueued[0].button, 0);
    EXPECT_EQ(gQueued[1].type, InputEvent::kMouseDown);
    EXPECT_EQ(gQueued[1].button, 0);
    for (const InputEvent& event : gQueued)
    {
        EXPECT_FLOAT_EQ(event.mousePosition.x, 40.0f);
        EXPECT_FLOAT_EQ(event.mousePosition.y, 380.0f);
        EXPECT_EQ(event.delta.x, 0.0f);
        EXPECT_EQ(event.pressure, 1.0f);
        EXPECT_EQ(event.clickCount, 1);
        EXPECT_EQ(event.ray.direction.z, 1.0f);
        EXPECT_EQ(event.secondRay.direction.z, 1.0f);
    }

    gQueued.clear();
    Tick(); // held still: no events, button stays
    EXPECT_TRUE(gQueued.empty());
    EXPECT_TRUE(input->GetKey(kMouse0));
    EXPECT_EQ(input->m_MouseDelta[0], 0.0f);

    Send(Finger(1, TouchPhase::Moved, 50, 370));
    Tick();
    // Moving from (40, 380) to (50, 370) gives a mouse delta of (10, 10), with y positive because
    // the axis is flipped, and queues a single drag.
    EXPECT_FLOAT_EQ(input->m_MouseDelta[0], 10.0f);
    EXPECT_FLOAT_EQ(input->m_MouseDelta[1], 10.0f);
    ASSERT_EQ(gQueued.size(), 1u);
    EXPECT_EQ(gQueued[0].type, InputEvent::kMouseDrag);
}

TEST_F(MouseEmulationTest, SecondFingerHoldsButtonOneAtTheMidpoint)
{
    Send(Finger(1, TouchPhase::Began, 0, 480));
    Tick();
    gQueued.clear();
    Send(Finger(2, TouchPhase::Began, 100, 280));
    Tick();
    EXPECT_TRUE(input->GetKey(kMouse0));
    EXPECT_TRUE(input->GetKey(kMouse1));
    EXPECT_FALSE(input->GetKey(kMouse2));
    // Touches (0, 480) and (100, 280) are mouse (0, 0) and (100, 200), which average to (50, 100).
    // The second finger queues a drag and a down for button 1.
    EXPECT_FLOAT_EQ(input->m_MousePosition[0], 50.0f);
    EXPECT_FLOAT_EQ(input->m_MousePosition[1], 100.0f);
    ASSERT_EQ(gQueued.size(), 2u);
    EXPECT_EQ(gQueued[0].type, InputEvent::kMouseDrag);
    EXPECT_EQ(gQueued[0].button, 1);
    EXPECT_EQ(gQueued[1].type, InputEvent::kMouseDown);
    EXPECT_EQ(gQueued[1].button, 1);

    Send(Finger(3, TouchPhase::Began, 200, 200));
    Tick();
    EXPECT_TRUE(input->GetKey(kMouse2));
}

TEST_F(MouseEmulationTest, LiftingAllFingersReleasesButtonsWithoutMovement)
{
    Send(Finger(1, TouchPhase::Began, 10, 10));
    Send(Finger(2, TouchPhase::Began, 30, 10));
    Tick();
    const float x = input->m_MousePosition[0];
    gQueued.clear();
    Send(Finger(1, TouchPhase::Ended, 10, 10));
    Send(Finger(2, TouchPhase::Ended, 30, 10));
    Tick();
    EXPECT_FALSE(input->GetKey(kMouse0));
    EXPECT_FALSE(input->GetKey(kMouse1));
    EXPECT_TRUE(input->GetKeyUp(kMouse0));
    EXPECT_TRUE(input->GetKeyUp(kMouse1));
    EXPECT_FALSE(input->GetKeyUp(kMouse2));
    // Releasing does not move the mouse, and the up events come in button order.
    EXPECT_EQ(input->m_MousePosition[0], x);
    ASSERT_EQ(gQueued.size(), 2u);
    EXPECT_EQ(gQueued[0].type, InputEvent::kMouseUp);
    EXPECT_EQ(gQueued[0].button, 0);
    EXPECT_EQ(gQueued[1].type, InputEvent::kMouseUp);
    EXPECT_EQ(gQueued[1].button, 1);
}

TEST_F(MouseEmulationTest, TapWithinOneTickPressesNothing)
{
    Send(Finger(1, TouchPhase::Began, 10, 10));
    Send(Finger(1, TouchPhase::Ended, 10, 10));
    // The finger's begin and end both arrive before InputProcess runs, so no button is pressed and
    // no event is queued.
    Tick();
    EXPECT_FALSE(input->GetKey(kMouse0));
    EXPECT_FALSE(input->GetKeyDown(kMouse0));
    EXPECT_TRUE(gQueued.empty());
}

TEST_F(MouseEmulationTest, ResetInputKeepsKeysAndMouse)
{
    Send(Finger(1, TouchPhase::Began, 60, 400));
    Tick();
    // ResetInput leaves the held button and the position (480 - 400 = 80 in y) as they were.
    GetEngineServices().touchInput->ResetInput();
    EXPECT_TRUE(input->GetKey(kMouse0));
    EXPECT_FLOAT_EQ(input->m_MousePosition[0], 60.0f);
    EXPECT_FLOAT_EQ(input->m_MousePosition[1], 80.0f);
}
} // namespace
