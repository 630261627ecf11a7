/*
 * Checks the GUI manager's dispatch order, mouse-used flag, event queue and keyboard focus through
 * a fake host that logs each script call as name, colon and event type, with L and W flags on some
 * calls. Each test adds scripts through the fixture, sends one queued event or one repaint, and
 * compares the log that Send or Repaint takes from the host. In every log with windows entries,
 * the first group is the layout pass: every layout script in one run, then a windows entry.
 * Manager state such as the last event, the mouse-used flag, the focus and the keyboard direction
 * is static, so it carries from one test to the next.
 */
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Misc/EngineServices.h"
#include "Tests/Runtime/GUI/GUITestHost.h"

#include <gtest/gtest.h>

namespace
{
using Script = FakeGUIHost::Script;

// Set once a test queued an event: the manager's last event then no longer starts all zero.
bool gEventQueued = false;

class GUIManagerTest : public testing::Test
{
protected:
    FakeGUIScripts scripts;
    FakeGUIHost& host = scripts.host;

    void Queue(const InputEvent& event)
    {
        gEventQueued = true;
        GetEngineServices().gui->QueueEvent(event);
    }
    // Queues one event of the given type, sends the whole queue and returns the log gathered over
    // that send.
    std::string Send(int type)
    {
        Queue(MakeGUIEvent(type));
        GetEngineServices().gui->SendQueuedEvents();
        return host.TakeLog();
    }
    std::string Repaint()
    {
        GetEngineServices().gui->Repaint();
        return host.TakeLog();
    }
};

TEST_F(GUIManagerTest, AFirstRepaintUsesTheAllZeroLastEventAsARepaint)
{
    // Test order is not fixed, so this test skips rather than fails when an earlier test has
    // already queued an event.
    if (gEventQueued)
        GTEST_SKIP() << "needs a process in which no event was queued yet";
    scripts.Add(Script("A").WithoutLayout());
    const InputEvent& last = GUIManager::GetLastEvent();
    EXPECT_EQ(last.type, 0);
    EXPECT_EQ(last.mousePosition.x, 0.0F);
    EXPECT_EQ(last.clickCount, 0);
    EXPECT_EQ(last.commandName, nullptr);
    // The all-zero type gives a single repaint entry, and the one script is called without a
    // layout pass.
    EXPECT_EQ(Repaint(), "A:7");
}

TEST_F(GUIManagerTest, WindowsSitBetweenScriptsOfDepthAboveZeroAndTheRest)
{
    scripts.AddAll({Script("A").Depth(5), Script("B").Depth(-1)});
    // Layout in instance-ID order (the last one flagged for the windows), input from the lowest depth
    // with the windows before the first depth above 0, repaint from the highest depth.
    EXPECT_EQ(Send(InputEvent::kMouseDown), "windows:8 A:8L B:8LW B:0 windows:0 A:0W");
    EXPECT_EQ(Repaint(), "windows:8 A:8L B:8LW windows:7 A:7W B:7");
    ASSERT_EQ(GetGUIManager().GetSortedScripts().size(), 2u);
    // Index 0 of the sorted scripts holds the lowest depth.
    EXPECT_EQ(GetGUIManager().GetSortedScripts()[0].depth, -1);
}

TEST_F(GUIManagerTest, EqualDepthsRunByInstanceIDAndBackwardsOnRepaint)
{
    const std::vector<MonoBehaviour*> added = scripts.AddAll({Script("A"), Script("B")});
    MonoBehaviour& a = *added[0];
    MonoBehaviour& b = *added[1];
    ASSERT_LT(a.GetInstanceID(), b.GetInstanceID());
    // With only depths above 0 the windows come first in input; in repaint the front entry has them.
    EXPECT_EQ(Send(InputEvent::kKeyDown), "windows:8 A:8L B:8LW windows:4 A:4W B:4");
    // In repaint the order runs backwards, B before A, while A, the front entry, keeps the W flag.
    EXPECT_EQ(Repaint(), "windows:8 A:8L B:8LW windows:7 B:7 A:7W");
}

TEST_F(GUIManagerTest, WindowsComeLastWhenEveryDepthIsZeroOrLess)
{
    scripts.AddAll({Script("A").Depth(0), Script("B").Depth(-3)});
    EXPECT_EQ(Send(InputEvent::kMouseUp), "windows:8 A:8L B:8LW B:1 windows:1 A:1W");
    EXPECT_EQ(Repaint(), "windows:8 A:8L B:8LW windows:7 A:7W B:7");
}

TEST_F(GUIManagerTest, AScriptWithoutLayoutGetsEachEventOnceWithItsOwnType)
{
    scripts.AddAll({Script("A"), Script("Plain").WithoutLayout()});
    // The script without layout is called before the layout pass, with the sent type 3, and is
    // left out of both later groups.
    EXPECT_EQ(Send(InputEvent::kMouseDrag), "Plain:3 windows:8 A:8LW windows:3 A:3W");
    EXPECT_EQ(Repaint(), "Plain:7 windows:8 A:8LW windows:7 A:7W");
}

TEST_F(GUIManagerTest, OnlyScriptsWithoutLayoutMeansNoLayoutPass)
{
    scripts.Add(Script("Plain").WithoutLayout());
    // No script takes layout, so the log has neither a layout group nor windows entries.
    EXPECT_EQ(Send(InputEvent::kMouseDown), "Plain:0") << "no windows, no layout";
}

TEST_F(GUIManagerTest, AUsedMouseDownEndsThePassAndStaysUsedUntilTheNextButtonRepaintOrEmptyDispatch)
{
    scripts.AddAll({Script("A").Uses(InputEvent::kMouseDown), Script("B")});
    // A uses the mouse down, so the input pass stops after A and B gets no input call.
    EXPECT_EQ(Send(InputEvent::kMouseDown), "windows:8 A:8L B:8LW windows:0 A:0W");
    EXPECT_TRUE(GUIManager::GetMouseUsed());
    // Drag only tests the flag; its log is dropped.
    Send(InputEvent::kMouseDrag);
    EXPECT_TRUE(GUIManager::GetMouseUsed()) << "a drag leaves it";
    EXPECT_EQ(Send(InputEvent::kMouseUp), "windows:8 A:8L B:8LW windows:1 A:1W B:1");
    EXPECT_FALSE(GUIManager::GetMouseUsed()) << "an unused up clears it";

    Send(InputEvent::kMouseDown);
    EXPECT_TRUE(GUIManager::GetMouseUsed());
    Repaint();
    EXPECT_FALSE(GUIManager::GetMouseUsed()) << "a repaint clears it";
}

TEST_F(GUIManagerTest, ADispatchWithoutScriptsOnlyClearsMouseUsed)
{
    GUIManager::SetMouseUsed(true);
    // With no scripts, nothing is logged, yet the send still clears the flag.
    EXPECT_EQ(Send(InputEvent::kMouseDrag), "");
    EXPECT_FALSE(GUIManager::GetMouseUsed());
}

TEST_F(GUIManagerTest, AWindowThatUsesTheEventHidesItFromTheScriptsBehind)
{
    scripts.AddAll({Script("A").Depth(-1), Script("B").Depth(2)});
    host.windowsUse = {InputEvent::kMouseDown};
    // A at depth -1 goes first, then the windows use the event, so B at depth 2 gets no input call
    // and the mouse is marked used.
    EXPECT_EQ(Send(InputEvent::kMouseDown), "windows:8 A:8L B:8LW A:0 windows:0");
    EXPECT_TRUE(GUIManager::GetMouseUsed());
}

TEST_F(GUIManagerTest, IgnoredEventsAreNeitherQueuedNorKeptAsLastEvent)
{
    scripts.Add(Script("Plain").WithoutLayout());
    InputEvent drag = MakeGUIEvent(InputEvent::kMouseDrag, 7.0F, 9.0F);
    drag.SetCommandName("Copy");
    Queue(drag);
    Queue(MakeGUIEvent(InputEvent::kIgnore, 1.0F, 2.0F));
    // The kIgnore event is dropped on queueing, so only the drag counts.
    EXPECT_EQ(GetGUIManager().GetQueuedEventCount(), 1u);
    EXPECT_EQ(GUIManager::GetLastEvent().type, InputEvent::kMouseDrag);
    EXPECT_EQ(GUIManager::GetLastEvent().mousePosition.x, 7.0F);
    EXPECT_STREQ(GUIManager::GetLastEvent().commandName, "Copy");
    // The command name is copied into storage of the manager's own: the text matches but the
    // pointer differs.
    EXPECT_NE(GUIManager::GetLastEvent().commandName, drag.commandName) << "a copy of its own";
    GetEngineServices().gui->SendQueuedEvents();
    EXPECT_EQ(host.TakeLog(), "Plain:3");
}

TEST_F(GUIManagerTest, EveryQueuedEventIsDispatchedOnceInOrder)
{
    std::vector<float> seen;
    scripts.Add(Script("Plain").WithoutLayout());
    const int types[] = {InputEvent::kMouseDown, InputEvent::kMouseDrag, InputEvent::kIgnore, InputEvent::kMouseUp,
                         InputEvent::kKeyDown, InputEvent::kKeyUp, InputEvent::kScrollWheel};
    // Seven events are queued, one of them kIgnore, so six reach the script.
    for (int i = 0; i < 7; ++i)
        Queue(MakeGUIEvent(types[i], static_cast<float>(i)));
    // A handler that queues an event sees it delivered in the same send, after the others.
    bool queuedMore = false;
    // The fixture has a single script, so begin() finds Plain.
    host.scripts.begin()->second.onCall = [&] {
        // The guard queues just one extra event; without it every delivery would queue another and
        // the send would keep going.
        if (!queuedMore)
        {
            queuedMore = true;
            Queue(MakeGUIEvent(InputEvent::kMouseMove, 99.0F));
        }
    };
    GetEngineServices().gui->SendQueuedEvents();
    // The six queued types come in order, then the mouse move queued during the first call, type 2
    // in the log, arrives last in the same send.
    EXPECT_EQ(host.TakeLog(), "Plain:0 Plain:3 Plain:1 Plain:4 Plain:5 Plain:6 Plain:2");
    EXPECT_EQ(GetGUIManager().GetQueuedEventCount(), 0u);
    // The queue was drained, so a second send calls nothing.
    GetEngineServices().gui->SendQueuedEvents();
    EXPECT_EQ(host.TakeLog(), "");
}

TEST_F(GUIManagerTest, DestroyedScriptsAreSkippedInEveryStep)
{
    const std::vector<MonoBehaviour*> added =
        scripts.AddAll({Script("A"), Script("Plain").WithoutLayout(), Script("B")});
    MonoBehaviour& a = *added[0];
    MonoBehaviour& b = *added[2];
    DestroyObject(&a);
    // A was destroyed before the send, so it appears in no pass, and B is now the script flagged
    // W.
    EXPECT_EQ(Send(InputEvent::kMouseDown), "Plain:0 windows:8 B:8LW windows:0 B:0W");
    // Destroyed by another script during the input pass: not called after that.
    MonoBehaviour& c = scripts.Add(Script("C").Depth(3));
    const int32_t cID = c.GetInstanceID();
    host.scripts[b.GetInstanceID()].onCall = [cID] {
        // The ID is looked up on each call because C is already gone after the first one.
        if (Object* object = Object::IDToPointer(cID))
            DestroyObject(object);
    };
    // C's layout call runs before B's, which destroys it, so C gets no input call and no repaint
    // call.
    EXPECT_EQ(Send(InputEvent::kMouseDown), "Plain:0 windows:8 C:8L B:8LW windows:0 B:0W");
    EXPECT_EQ(Repaint(), "Plain:7 windows:8 B:8LW windows:7 B:7W");
}

TEST_F(GUIManagerTest, RegistrationsTakeEffectAtTheNextDispatch)
{
    MonoBehaviour& a = scripts.Add(Script("A").WithoutLayout());
    host.scripts[a.GetInstanceID()].onCall = [&] { GetGUIManager().RemoveGUIScript(a.GetInstanceID()); };
    // A removes itself during its own call, yet that call still happens; the removal shows from
    // the next send.
    EXPECT_EQ(Send(InputEvent::kMouseDown), "A:0");
    EXPECT_EQ(Send(InputEvent::kMouseDown), "");
    GetGUIManager().AddGUIScript(a.GetInstanceID());
    GetGUIManager().RemoveGUIScript(a.GetInstanceID());
    // Add, remove and add again apply in order, so A ends up registered.
    GetGUIManager().AddGUIScript(a.GetInstanceID());
    // The handler is cleared so that A is not removed once more during the last send.
    host.scripts[a.GetInstanceID()].onCall = nullptr;
    EXPECT_EQ(Send(InputEvent::kMouseDown), "A:0") << "requests apply in order";
}

TEST_F(GUIManagerTest, ADestroyedFocusScriptHandsFocusToTheFirstSortedScript)
{
    const std::vector<MonoBehaviour*> added = scripts.AddAll({Script("A").Depth(2), Script("B").Depth(1)});
    MonoBehaviour& a = *added[0];
    MonoBehaviour& b = *added[1];
    Send(InputEvent::kMouseMove);
    // B at depth 1 sorts before A at depth 2, so with no focus set the focus goes to B.
    EXPECT_EQ(GUIManager::GetKeyboardScriptInstanceID(), b.GetInstanceID()) << "no focus: the first sorted";
    GUIManager::SetKeyboardScriptInstanceID(a.GetInstanceID());
    Send(InputEvent::kMouseMove);
    EXPECT_EQ(GUIManager::GetKeyboardScriptInstanceID(), a.GetInstanceID()) << "a listed focus stays";
    DestroyObject(&a);
    Send(InputEvent::kMouseMove);
    // Once A is destroyed, the focus falls back to B, now the first sorted script.
    EXPECT_EQ(GUIManager::GetKeyboardScriptInstanceID(), b.GetInstanceID());
}

TEST_F(GUIManagerTest, DirectionOneMovesFocusToTheNextScriptThatWantsTheKeyboard)
{
    const std::vector<MonoBehaviour*> added =
        scripts.AddAll({Script("A"), Script("B"), Script("C").WantsKeyboard()});
    MonoBehaviour& a = *added[0];
    MonoBehaviour& c = *added[2];
    // Each script's handler logs the focus after its own call, giving one entry per script in call
    // order.
    std::vector<int32_t> focusAfterCall;
    for (auto& [id, script] : host.scripts)
        script.onCall = [&] { focusAfterCall.push_back(GUIManager::GetKeyboardScriptInstanceID()); };
    GUIManager::SetKeyboardDirection(1);
    Send(InputEvent::kKeyDown);
    // Each call sees the focus as the call before it left it: A's call moves it to C, B's keeps C
    // there, and C's own call walks round to C again.
    ASSERT_EQ(focusAfterCall.size(), 3u);
    EXPECT_EQ(focusAfterCall[0], a.GetInstanceID());
    EXPECT_EQ(focusAfterCall[1], c.GetInstanceID());
    EXPECT_EQ(focusAfterCall[2], c.GetInstanceID());
    EXPECT_EQ(GUIManager::GetKeyboardScriptInstanceID(), c.GetInstanceID());
    EXPECT_EQ(GUIManager::GetKeyboardDirection(), 1) << "the managed GUI resets the direction";
    ASSERT_EQ(GetGUIManager().GetSortedScripts().size(), 3u);
    // C, the only script wanting the keyboard, is last in sorted order, which is why stepping
    // forward from A reaches it.
    EXPECT_TRUE(GetGUIManager().GetSortedScripts()[2].wantsKeyboard);
    EXPECT_FALSE(GetGUIManager().GetSortedScripts()[0].wantsKeyboard);
}

TEST_F(GUIManagerTest, OtherDirectionsMoveFocusBackwardsWrappingRound)
{
    const std::vector<MonoBehaviour*> added =
        scripts.AddAll({Script("A").WantsKeyboard(), Script("B"), Script("C").WantsKeyboard()});
    MonoBehaviour& a = *added[0];
    MonoBehaviour& c = *added[2];
    GUIManager::SetKeyboardDirection(-1);
    std::vector<int32_t> focusAfterCall;
    for (auto& [id, script] : host.scripts)
        script.onCall = [&] { focusAfterCall.push_back(GUIManager::GetKeyboardScriptInstanceID()); };
    Send(InputEvent::kKeyDown);
    // Focus starts on A (first sorted); A's call steps back round to C; B's back to A; C's to A.
    ASSERT_EQ(focusAfterCall.size(), 3u);
    // focusAfterCall[0] is not checked; entries 1 and 2 show the backward steps.
    EXPECT_EQ(focusAfterCall[1], c.GetInstanceID());
    EXPECT_EQ(focusAfterCall[2], a.GetInstanceID());
    EXPECT_EQ(GUIManager::GetKeyboardScriptInstanceID(), a.GetInstanceID());
}

TEST_F(GUIManagerTest, TheCurrentScriptHasFocusOnlyWhileItIsCalled)
{
    const std::vector<MonoBehaviour*> added = scripts.AddAll({Script("A"), Script("B")});
    MonoBehaviour& a = *added[0];
    MonoBehaviour& b = *added[1];
    std::vector<bool> hasFocus;
    host.scripts[a.GetInstanceID()].onCall = [&] { hasFocus.push_back(GUIManager::CurrentScriptHasKeyboardFocus()); };
    host.scripts[b.GetInstanceID()].onCall = [&] { hasFocus.push_back(GUIManager::CurrentScriptHasKeyboardFocus()); };
    Send(InputEvent::kKeyDown);
    // With no focus set, A, first sorted, holds the focus during its own call, and B does not
    // during its call.
    EXPECT_EQ(hasFocus, (std::vector<bool>{true, false}));
}
} // namespace
