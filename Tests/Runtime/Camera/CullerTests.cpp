/*
 * Tests Tavik::Culler: how cullers share reference-counted SceneSlots, when slots are refreshed,
 * freed or kept, the order of visible, invisible and will-render notifications, the refusal of
 * recursive culls, FlushAll during rendering, per-layer far distances, and the order of the
 * visible list. CullerTest adds two helpers on top of SceneTest. Cull runs a culler against the
 * test frustum with every layer's distance at 0 and a mask that can drop everything. TakeEvents
 * drains BoxRenderer's event log, so each check sees only the events raised since the last take.
 */
#include "Runtime/Camera/Culler.h"
#include "Tests/Runtime/Camera/CullingTestSupport.h"
#include "Tests/Support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Tavik::Culler;

using Events = std::vector<std::string>;

class CullerTest : public SceneTest
{
protected:
    // Culls everything in the test frustum (or nothing with mask 0) into the culler's list.
    void Cull(Culler& culler, std::vector<SceneSlot*>& visible, uint32_t mask = 0xFFFFFFFFu)
    {
        // Zero layer values mean each layer ends at the far plane; a later test shows 0 turning
        // into 100.
        float layers[32] = {};
        // The list is cleared first, so it holds only this cull's result.
        visible.clear();
        culler.Cull(Vector3f::zero, TestWorldToClip(), mask, layers, nullptr, &visible, true);
    }
    Events TakeEvents()
    {
        Events events;
        // Swapping with an empty vector returns the events and leaves the log empty for the next
        // take.
        events.swap(BoxRenderer::Events());
        return events;
    }
};

TEST_F(CullerTest, ARendererSeenByTwoCamerasIsHeldTwiceAndInvisibleOnlyWhenBothLetGo)
{
    BoxRenderer& box = MakeRenderer("box", Vector3f(0, 0, -5));
    box.Add();
    // The global slot count is recorded so the test can show one slot is shared rather than one
    // per culler.
    const int32_t slotsBefore = Tavik::gDebugSceneSlotCount;
    Culler first;
    Culler second;
    std::vector<SceneSlot*> firstList;
    std::vector<SceneSlot*> secondList;

    Cull(first, firstList);
    Cull(second, secondList);
    SceneSlot* slot = box.GetSceneNode()->m_SceneSlot;
    ASSERT_NE(slot, nullptr);
    // Both cullers hold the same slot: its count is 2, each list contains it, and only one new
    // slot exists.
    EXPECT_EQ(slot->m_RefCount, 2);
    EXPECT_EQ(firstList, std::vector<SceneSlot*>{slot});
    EXPECT_EQ(secondList, std::vector<SceneSlot*>{slot});
    EXPECT_EQ(Tavik::gDebugSceneSlotCount, slotsBefore + 1);
    // The first fill marks both the matrix and the bounds dirty; the visible event goes out only
    // once, when the first holder takes the slot.
    EXPECT_EQ(box.fills, std::vector<int>{kSceneSlotMatrixDirty | kSceneSlotBoundsDirty});
    EXPECT_EQ(TakeEvents(), Events{"visible box"}) << "visible once, to the first holder";

    // With mask 0 the first culler lets go, but the second still holds the slot, so the renderer
    // stays visible and no event fires.
    Cull(first, firstList, 0);
    EXPECT_TRUE(firstList.empty()) << "a culling mask of 0 releases everything";
    EXPECT_EQ(slot->m_RefCount, 1);
    EXPECT_TRUE(box.IsVisibleInScene());
    EXPECT_TRUE(TakeEvents().empty());

    // At z = -500 the box is outside the test frustum; Moved() marks it so the next cull re-tests
    // it.
    box.box.m_Center = Vector3f(0, 0, -500);
    box.Moved();
    Cull(second, secondList);
    EXPECT_TRUE(secondList.empty());
    EXPECT_FALSE(box.IsVisibleInScene());
    EXPECT_EQ(TakeEvents(), Events{"invisible box"});
    // When the last holder lets go, the invisible event fires and the slot is freed, so the count
    // returns to its baseline.
    EXPECT_EQ(Tavik::gDebugSceneSlotCount, slotsBefore);
}

TEST_F(CullerTest, AHeldSlotIsRefreshedOnlyWhenItsRendererMoved)
{
    BoxRenderer& box = MakeRenderer("box", Vector3f(0, 0, -5));
    box.Add();
    Culler culler;
    std::vector<SceneSlot*> visible;
    Cull(culler, visible);
    Cull(culler, visible);
    // A second cull with nothing moved reuses the held slot without filling it again.
    EXPECT_EQ(box.fills.size(), 1u);
    box.Moved();
    Cull(culler, visible);
    // After Moved() the slot is filled again with 12, the same matrix-and-bounds flag pair as the
    // first fill; afterwards its flags are cleared and the count stays 1.
    EXPECT_EQ(box.fills, (std::vector<int>{12, 12}));
    EXPECT_EQ(visible[0]->m_Flags, 0);
    EXPECT_EQ(visible[0]->m_RefCount, 1);
}

TEST_F(CullerTest, NotificationsComeVisibleThenInvisibleThenWillRender)
{
    BoxRenderer& leaving = MakeRendererOnGameObject("leaving", Vector3f(2, 0, -5));
    BoxRenderer& staying = MakeRendererOnGameObject("staying", Vector3f(0, 0, -5));
    BoxRenderer& arriving = MakeRendererOnGameObject("arriving", Vector3f(-2, 0, -500));
    for (BoxRenderer* renderer : {&leaving, &staying, &arriving})
    {
        renderer->wantsWillRender = true;
        renderer->Add();
    }
    Culler culler;
    std::vector<SceneSlot*> visible;
    Cull(culler, visible);
    Events first = TakeEvents();
    // The first cull yields two visible events, one for each box in view, then two will-render
    // events; arriving is out of range.
    ASSERT_EQ(first.size(), 4u) << ::testing::PrintToString(first);
    EXPECT_EQ(Events(first.begin(), first.begin() + 2), (Events{"visible staying", "visible leaving"}))
        << "walk order: newest first";
    // The will-render order between the two renderers is not fixed, so that tail is sorted before
    // comparing.
    std::sort(first.begin() + 2, first.end());
    EXPECT_EQ(Events(first.begin() + 2, first.end()), (Events{"will-render leaving", "will-render staying"}));

    leaving.box.m_Center = Vector3f(2, 0, -500);
    leaving.Moved();
    arriving.box.m_Center = Vector3f(-2, 0, -5);
    arriving.Moved();
    // Swapping which box is in range produces visible before invisible, then will-render for the
    // two boxes now in view in either order.
    Cull(culler, visible);
    const Events events = TakeEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], "visible arriving");
    EXPECT_EQ(events[1], "invisible leaving");
    EXPECT_EQ(events[2].substr(0, 12), "will-render ");
    EXPECT_EQ(events[3].substr(0, 12), "will-render ");
    EXPECT_NE(events[2], events[3]);
}

TEST_F(CullerTest, BecameVisibleGoesOutInWalkOrderAfterTheWalk)
{
    BoxRenderer& older = MakeRenderer("older", Vector3f(1, 0, -5));
    BoxRenderer& newer = MakeRenderer("newer", Vector3f(-1, 0, -5));
    older.Add();
    newer.Add();
    size_t slotsWhenTold = 0;
    Culler culler;
    std::vector<SceneSlot*> visible;
    // When the first notification runs, the walk has already made both slots.
    newer.onVisible = [&] { slotsWhenTold = older.IsVisibleInScene() ? 2 : 1; };
    Cull(culler, visible);
    EXPECT_EQ(TakeEvents(), (Events{"visible newer", "visible older"}));
    // The check records 2 only if older's slot already existed when newer's notification ran.
    EXPECT_EQ(slotsWhenTold, 2u);
}

TEST_F(CullerTest, ARendererRemovedWhileHeldGetsNoSecondBecameInvisible)
{
    BoxRenderer& box = MakeRenderer("box", Vector3f(0, 0, -5));
    box.Add();
    const int32_t slotsBefore = Tavik::gDebugSceneSlotCount;
    Culler culler;
    std::vector<SceneSlot*> visible;
    Cull(culler, visible);
    SceneSlot* slot = box.GetSceneNode()->m_SceneSlot;
    TakeEvents();

    box.RemoveFromScene();
    // Removal sends the invisible event at once; the slot loses its node and gets the removed flag
    // but keeps its holder's count of 1.
    EXPECT_EQ(TakeEvents(), Events{"invisible box"}) << "told at once";
    EXPECT_EQ(slot->m_Node, nullptr);
    EXPECT_EQ(slot->m_Flags & kSceneSlotNodeRemoved, kSceneSlotNodeRemoved);
    EXPECT_EQ(slot->m_RefCount, 1) << "the slot stays with its holder";

    // The next cull drops the removed slot without a second event and frees it, so the count
    // returns to its baseline.
    Cull(culler, visible);
    EXPECT_TRUE(visible.empty());
    EXPECT_TRUE(TakeEvents().empty()) << "no second became-invisible";
    EXPECT_EQ(Tavik::gDebugSceneSlotCount, slotsBefore);
}

TEST_F(CullerTest, ARendererRemovedByAVisibilityScriptIsNotDrawn)
{
    BoxRenderer& first = MakeRenderer("first", Vector3f(1, 0, -5));
    BoxRenderer& second = MakeRenderer("second", Vector3f(-1, 0, -5));
    first.Add();
    second.Add();
    const int32_t slotsBefore = Tavik::gDebugSceneSlotCount;
    // second is told first (walk order) and takes first out of the scene.
    second.onVisible = [&] { first.RemoveFromScene(); };
    Culler culler;
    std::vector<SceneSlot*> visible;
    Cull(culler, visible);
    // first's visible event never fires; removing it during second's notification sends its
    // invisible event instead.
    EXPECT_EQ(TakeEvents(), (Events{"visible second", "invisible first"}));
    // Only second reaches the list, and only its slot remains, one above the baseline.
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0]->m_Node, second.GetSceneNode());
    EXPECT_EQ(Tavik::gDebugSceneSlotCount, slotsBefore + 1);
}

TEST_F(CullerTest, RecursiveCullingWithTheSameCullerIsRefused)
{
    BoxRenderer& box = MakeRenderer("box", Vector3f(0, 0, -5));
    box.Add();
    Culler culler;
    std::vector<SceneSlot*> visible;
    std::string output;
    int32_t lockedInside = -1;
    int32_t lockedAfterRefusal = -1;
    // Inside the notification the outer cull holds the lock, so a nested Cull on the same culler
    // must be refused with a message.
    box.onVisible = [&] {
        lockedInside = Tavik::gDebugLocked;
        std::vector<SceneSlot*> inner;
        output = CaptureStdout([&] { Cull(culler, inner); });
        lockedAfterRefusal = Tavik::gDebugLocked;
    };
    const int32_t lockedBefore = Tavik::gDebugLocked;
    Cull(culler, visible);
    EXPECT_NE(output.find("Recursive culling with the same camera is not possible"), std::string::npos) << output;
    // The refusal leaves the lock count where the outer cull set it, and the outer cull releases
    // it on return while still delivering its one slot.
    EXPECT_EQ(lockedInside, lockedBefore + 1);
    EXPECT_EQ(lockedAfterRefusal, lockedInside);
    EXPECT_EQ(Tavik::gDebugLocked, lockedBefore);
    EXPECT_EQ(visible.size(), 1u);
}

TEST_F(CullerTest, FlushAllWhileRenderingReportsAndStillFlushes)
{
    BoxRenderer& box = MakeRenderer("box", Vector3f(0, 0, -5));
    box.Add();
    Culler culler;
    std::vector<SceneSlot*> visible;
    Cull(culler, visible);
    TakeEvents();

    // Locking stands in for a render in progress, so FlushAll warns but must still release
    // everything.
    Culler::SetLocked(true);
    const std::string output = CaptureStdout([] { Culler::FlushAll(); });
    Culler::SetLocked(false);
    EXPECT_NE(output.find("Flushing Culler but we havent completed rendering. Are you setting material.shader inside "
                          "of a Render call?"),
              std::string::npos)
        << output;
    // The flush empties the list filled by the last Cull and the culler's held slots, and makes
    // the box invisible.
    EXPECT_TRUE(visible.empty());
    EXPECT_TRUE(culler.GetHeldSlots().empty());
    EXPECT_FALSE(box.IsVisibleInScene());
    EXPECT_EQ(TakeEvents(), Events{"invisible box"});

    Cull(culler, visible);
    TakeEvents();
    // With the lock off, the same flush prints nothing but still sends the invisible event.
    EXPECT_EQ(CaptureStdout([] { Culler::FlushAll(); }), "") << "outside a bracket a flush is silent";
    EXPECT_EQ(TakeEvents(), Events{"invisible box"});
}

TEST_F(CullerTest, AFlushDuringTheCullKeepsTheCollectedSlots)
{
    BoxRenderer& held = MakeRenderer("held", Vector3f(1, 0, -5));
    BoxRenderer& arriving = MakeRenderer("arriving", Vector3f(-1, 0, -500));
    held.Add();
    arriving.Add();
    Culler culler;
    std::vector<SceneSlot*> visible;
    Cull(culler, visible);
    arriving.box.m_Center = Vector3f(-1, 0, -5);
    arriving.Moved();
    // The flush runs during the second cull's notification, after the walk has collected both
    // slots.
    arriving.onVisible = [] { CaptureStdout([] { Culler::FlushAll(); }); };
    TakeEvents();
    Cull(culler, visible);
    // Both slots survive the flush with a count of 1, and held gets no invisible event; only
    // arriving's visible event is sent.
    EXPECT_EQ(visible.size(), 2u);
    EXPECT_TRUE(held.IsVisibleInScene());
    EXPECT_TRUE(arriving.IsVisibleInScene());
    EXPECT_EQ(held.GetSceneNode()->m_SceneSlot->m_RefCount, 1);
    EXPECT_EQ(arriving.GetSceneNode()->m_SceneSlot->m_RefCount, 1);
    EXPECT_EQ(TakeEvents(), Events{"visible arriving"});
}

TEST_F(CullerTest, LayerCullValuesBecomeAbsoluteFarDistances)
{
    // Both boxes are on layer 2 (the last argument), at depths 10 and 50.
    MakeRenderer("near", Vector3f(0, 0, -10), Vector3f(0.5F, 0.5F, 0.5F), 2).Add();
    MakeRenderer("far", Vector3f(0, 0, -50), Vector3f(0.5F, 0.5F, 0.5F), 2).Add();
    Culler culler;
    std::vector<SceneSlot*> visible;
    float layers[32] = {};
    layers[2] = -80; // layer 2 ends 80 units before the far plane at 100
    culler.Cull(Vector3f::zero, TestWorldToClip(), 0xFFFFFFFFu, layers, nullptr, &visible, true);
    // Layer 0's zero value becomes the far plane's 100, and layer 2's -80 becomes 100 - 80 = 20,
    // so only the box at depth 10 survives.
    EXPECT_FLOAT_EQ(layers[0], 100);
    EXPECT_FLOAT_EQ(layers[2], 20);
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(static_cast<BoxRenderer*>(visible[0]->m_Node->m_Renderer)->label, "near");
}

TEST_F(CullerTest, VisibleSlotsAreInAscendingAddressOrder)
{
    for (int i = 0; i < 20; ++i)
        MakeRenderer("r" + std::to_string(i), Vector3f(static_cast<float>(i) * 0.2F - 2, 0, -5)).Add();
    Culler culler;
    std::vector<SceneSlot*> visible;
    Cull(culler, visible);
    ASSERT_EQ(visible.size(), 20u);
    // The list is sorted by slot address whatever order the walk produced.
    EXPECT_TRUE(std::is_sorted(visible.begin(), visible.end(), std::less<SceneSlot*>()));
}
} // namespace
