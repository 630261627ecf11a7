/*
 * Tests of LineRenderer and TrailRenderer on game objects built with a Transform. The line fixture
 * checks reset values, vertex counts and their limit, bounds in world and local space, and which
 * setters flag the geometry. The trail fixture puts its own TimeManager and DelayedCallManager
 * into the manager context before it creates the object; Frame sets the time, optionally moves the
 * transform and calls UpdateRenderer, so each test plays frames in order and reads the recorded
 * points, visibility and autodestruct state. TearDown removes both managers from the context
 * before destroying them.
 */
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CallDelayed.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/TolerantRead.h"
#include "Tests/Support/CaptureOutput.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Classes, message numbers and the engine's message tables (the trail hears its transform move).
void EnsureLineTestEngine()
{
    // The static runs the setup once per process; message identifiers are initialized before the
    // handler tables are rebuilt from them.
    static const bool ready = [] {
        EnsureClassesRegistered();
        Tavik::GameObject::InitializeMessageIdentifiers();
        RebuildEngineMessageHandlers();
        return true;
    }();
    (void)ready;
}

class LineRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureLineTestEngine();
        // The transform is what the world and local bounds tests move.
        m_GameObject = CreateGameObject("Line", {"Transform", "LineRenderer"});
        m_Line = m_GameObject->QueryComponent<LineRenderer>();
        ASSERT_NE(m_Line, nullptr);
    }
    void TearDown() override { DestroyObject(m_GameObject); }

    AABB WorldBounds()
    {
        AABB bounds;
        m_Line->GetWorldAABB(bounds);
        return bounds;
    }

    Tavik::GameObject* m_GameObject = nullptr;
    LineRenderer* m_Line = nullptr;
};

TEST_F(LineRendererTest, ResetGivesAWhiteVisibleUnitLineAndKeepsTheWidths)
{
    EXPECT_TRUE(m_Line->GetUseWorldSpace());
    EXPECT_EQ(m_Line->GetPositions(), (std::vector<Vector3f>{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}));
    EXPECT_EQ(m_Line->GetParameters().startColor, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(m_Line->GetParameters().endColor, ColorRGBA32(255, 255, 255, 255));
    EXPECT_TRUE(m_Line->GetVisible());
    m_Line->SetWidth(3.0f, 4.0f);
    m_Line->SetUseWorldSpace(false);
    // Reset restores the positions, colours and world-space flag, but the widths stay at 3 and 4.
    m_Line->Reset();
    EXPECT_EQ(m_Line->GetParameters().startWidth, 3.0f);
    EXPECT_EQ(m_Line->GetParameters().endWidth, 4.0f);
    EXPECT_TRUE(m_Line->GetUseWorldSpace());
}

TEST_F(LineRendererTest, TwoPositionsOrMoreMakeTheLineVisible)
{
    struct Case
    {
        int count;
        size_t size;
        bool visible;
    };
    // Only two or more positions make the line visible; -1 acts as 0.
    for (const Case& c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 2, true}, Case{5, 5, true}, Case{-1, 0, false}})
    {
        m_Line->SetVertexCount(c.count);
        EXPECT_EQ(m_Line->GetPositions().size(), c.size) << c.count;
        EXPECT_EQ(m_Line->GetVisible(), c.visible) << c.count;
    }
    m_Line->SetVertexCount(3);
    // Growing an empty line to 3 fills the new positions with zero.
    EXPECT_EQ(m_Line->GetPositions()[2], Vector3f(0, 0, 0));
}

TEST_F(LineRendererTest, CountsAboveTheLimitAreReportedAndKeepThePositions)
{
    m_Line->SetPosition(1, Vector3f(4, 5, 6));
    // Just past the limit, past half the int range (a strip of twice as many vertices would not fit an
    // int), and the largest count.
    for (const int count : {LineRenderer::kMaxVertexCount + 1, (1 << 30) + 1, std::numeric_limits<int>::max()})
    {
        const std::string output = CaptureStdout([&] { m_Line->SetVertexCount(count); });
        EXPECT_NE(output.find("LineRenderer.SetVertexCount: " + std::to_string(count) +
                              " positions are more than the 1048576 a line may have"),
                  std::string::npos)
            << output;
        // The count is refused whole: the two positions stay and the line stays visible.
        EXPECT_EQ(m_Line->GetPositions(), (std::vector<Vector3f>{Vector3f(0, 0, 0), Vector3f(4, 5, 6)})) << count;
        EXPECT_TRUE(m_Line->GetVisible()) << count;
    }
    // Exactly the limit is accepted, and growing keeps the existing positions.
    m_Line->SetVertexCount(LineRenderer::kMaxVertexCount);
    EXPECT_EQ(m_Line->GetPositions().size(), static_cast<size_t>(LineRenderer::kMaxVertexCount));
    EXPECT_EQ(m_Line->GetPositions()[1], Vector3f(4, 5, 6));
}

TEST_F(LineRendererTest, PositionsOutsideTheLineAreReportedAndStoreNothing)
{
    m_Line->SetVertexCount(2);
    for (int index : {2, -1})
    {
        // UpdateRenderer and UpdateManagerState clear the change flag and the queue first, so the
        // flags seen after SetPosition come from that call.
        m_Line->UpdateRenderer();
        m_Line->UpdateManagerState(false);
        ASSERT_FALSE(m_Line->IsGeometryChanged());
        const std::string output = CaptureStdout([&] { m_Line->SetPosition(index, Vector3f(7, 7, 7)); });
        EXPECT_NE(output.find("LineRenderer.SetPosition index out of bounds!"), std::string::npos) << index;
        EXPECT_EQ(m_Line->GetPositions(), (std::vector<Vector3f>{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}));
        // Still flagged and queued.
        EXPECT_TRUE(m_Line->IsGeometryChanged());
        EXPECT_TRUE(m_Line->IsWaitingForUpdate());
    }
    m_Line->SetPosition(1, Vector3f(4, 5, 6));
    EXPECT_EQ(m_Line->GetPositions()[1], Vector3f(4, 5, 6));
}

TEST_F(LineRendererTest, LocalLinesMoveWithTheObjectAndWorldLinesDoNot)
{
    m_Line->SetVertexCount(2);
    m_Line->SetPosition(0, Vector3f(-1, 0, 0));
    m_Line->SetPosition(1, Vector3f(1, 2, 0));
    m_Line->SetWidth(10.0f, 10.0f);
    m_GameObject->QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, 0));
    // A thick line's bounds are its centre line's.
    EXPECT_EQ(WorldBounds().m_Center, Vector3f(0, 1, 0));
    EXPECT_EQ(WorldBounds().m_Extent, Vector3f(1, 1, 0));
    AABB local;
    m_Line->GetLocalAABB(local);
    // The local box is the world box moved by the inverse transform: 0 - 5 gives -5.
    EXPECT_EQ(local.m_Center, Vector3f(-5, 1, 0));

    m_Line->SetUseWorldSpace(false);
    // In local space the points move with the object: centre (0, 1, 0) plus (5, 0, 0).
    EXPECT_EQ(WorldBounds().m_Center, Vector3f(5, 1, 0));
    m_GameObject->QueryComponent<Transform>()->SetPosition(Vector3f(0, 3, 0));
    EXPECT_EQ(WorldBounds().m_Center, Vector3f(0, 4, 0));
    m_Line->GetLocalAABB(local);
    EXPECT_EQ(local.m_Center, Vector3f(0, 1, 0));
}

TEST_F(LineRendererTest, WidthsFlagTheGeometryAndColoursOnlyMarkDirty)
{
    m_Line->UpdateRenderer();
    m_Line->SetColors(ColorRGBAf(2, -1, 0, 1), ColorRGBAf(0, 0.5f, 1, 0));
    // Components are clamped to 0..1 before conversion: 2 becomes 255 and -1 becomes 0; 0.5 gives
    // 128.
    EXPECT_EQ(m_Line->GetParameters().startColor, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(m_Line->GetParameters().endColor, ColorRGBA32(0, 128, 255, 0));
    // A colour change leaves the geometry flag clear; a width change sets it.
    EXPECT_FALSE(m_Line->IsGeometryChanged());
    m_Line->SetWidth(0.5f, 0.25f);
    EXPECT_TRUE(m_Line->IsGeometryChanged());
    EXPECT_EQ(m_Line->GetParameters().endWidth, 0.25f);
}

// An older line named its space flag "m_WorldSpace".
struct OlderLine
{
    bool worldSpace = false;
    static const char* GetTypeString() { return "LineRenderer"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The line reads this field name as its space flag.
        transfer.Transfer(worldSpace, "m_WorldSpace");
    }
};

TEST_F(LineRendererTest, TheOldSpaceFlagNameLoads)
{
    OlderLine older;
    // Reading both false and true shows the flag comes from the data and not from a default.
    ReadTolerantly(older, *m_Line);
    EXPECT_FALSE(m_Line->GetUseWorldSpace());
    older.worldSpace = true;
    ReadTolerantly(older, *m_Line);
    EXPECT_TRUE(m_Line->GetUseWorldSpace());
}

class TrailRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureLineTestEngine();
        m_Time = new TimeManager(kCreateObjectDefault);
        m_Calls = new DelayedCallManager(kCreateObjectDefault);
        // The managers go into the context before the trail exists.
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] = m_Time;
        GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = m_Calls;
        m_GameObject = CreateGameObject("Trail", {"Transform", "TrailRenderer"});
        m_ID = m_GameObject->GetInstanceID();
        m_Trail = m_GameObject->QueryComponent<TrailRenderer>();
        ASSERT_NE(m_Trail, nullptr);
    }
    void TearDown() override
    {
        // An autodestruct test may already have destroyed the object; it is destroyed here only if
        // its ID still resolves.
        if (Object::IDToPointer(m_ID) != nullptr)
            DestroyObject(m_GameObject);
        // The slots are cleared before the managers are destroyed, so the context never holds
        // freed managers.
        GetManagerContext().m_Managers[ManagerContext::kDelayedCallManager] = nullptr;
        GetManagerContext().m_Managers[ManagerContext::kTimeManager] = nullptr;
        DestroyObject(m_Calls);
        DestroyObject(m_Time);
    }

    // One frame at `now` with the object at `position`.
    void Frame(float now, const Vector3f& position)
    {
        m_Time->SetTime(now);
        m_GameObject->QueryComponent<Transform>()->SetPosition(position);
        m_Trail->UpdateRenderer();
    }
    void Frame(float now)
    {
        m_Time->SetTime(now);
        m_Trail->UpdateRenderer();
    }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    Tavik::GameObject* m_GameObject = nullptr;
    int32_t m_ID = 0;
    TrailRenderer* m_Trail = nullptr;
};

TEST_F(TrailRendererTest, ResetGivesFiveSecondsATenthOfAUnitAndAFadingWhiteRamp)
{
    EXPECT_EQ(m_Trail->GetTime(), 5.0f);
    EXPECT_EQ(m_Trail->GetMinVertexDistance(), 0.1f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_Trail->GetColors().m_Keys[i], ColorRGBA32(255, 255, 255, 255)) << i;
    EXPECT_EQ(m_Trail->GetColors().m_Keys[4], ColorRGBA32(255, 255, 255, 0));
    // Four opaque white keys then one fully transparent key.
    EXPECT_EQ(m_Trail->GetColors().m_LastKeyPosition, 3.99999f);
}

TEST_F(TrailRendererTest, AStillObjectRecordsOnePointAndStaysInvisible)
{
    Frame(0.0f);
    Frame(0.1f);
    Frame(0.2f);
    // Without movement only the first point is recorded, and one point does not make the trail
    // visible.
    EXPECT_EQ(m_Trail->GetPoints().size(), 1u);
    EXPECT_FALSE(m_Trail->GetVisible());
    EXPECT_TRUE(m_Trail->IsWaitingForUpdate());
}

TEST_F(TrailRendererTest, NearPointsAreSkippedButTheHeadFollowsTheObject)
{
    Frame(0.0f, Vector3f(0, 0, 0));
    Frame(0.1f, Vector3f(1, 0, 0));
    // 1.05 is only 0.05 from the last point, under the 0.1 minimum distance, so no point is added.
    Frame(0.2f, Vector3f(1.05f, 0, 0));
    ASSERT_EQ(m_Trail->GetPoints().size(), 2u);
    EXPECT_EQ(m_Trail->GetPoints().front().position, Vector3f(1, 0, 0));
    std::vector<Vector3f> drawn;
    m_Trail->GetDrawPoints(drawn);
    // The newest point is drawn at the object's current 1.05, newest first, while the stored point
    // stays at 1.
    EXPECT_EQ(drawn, (std::vector<Vector3f>{Vector3f(1.05f, 0, 0), Vector3f(0, 0, 0)}));
    Frame(0.3f, Vector3f(2, 0, 0));
    // Moving 0.95 records a third point, and the trail becomes visible.
    EXPECT_EQ(m_Trail->GetPoints().size(), 3u);
    EXPECT_TRUE(m_Trail->GetVisible());
    // The world bounds grew by each recorded point.
    AABB bounds;
    m_Trail->GetWorldAABB(bounds);
    EXPECT_TRUE(bounds.IsInside(Vector3f(2, 0, 0)));
    EXPECT_TRUE(bounds.IsInside(Vector3f(0, 0, 0)));
}

TEST_F(TrailRendererTest, PointsLiveTheirLifetimeInclusive)
{
    Frame(0.5f, Vector3f(0, 0, 0));
    Frame(1.0f, Vector3f(1, 0, 0));
    Frame(6.0f);
    // The point from 0.5 expired at 5.5, before 6.
    EXPECT_EQ(m_Trail->GetPoints().size(), 1u) << "recorded at 1, alive while 1 + 5 >= now";
    EXPECT_EQ(m_Trail->GetPoints().back().time, 1.0f);
    Frame(6.001f);
    // 1 + 5 is now below 6.001, so the last point expires.
    EXPECT_TRUE(m_Trail->GetPoints().empty());
}

TEST_F(TrailRendererTest, AutodestructDestroysTheObjectOnceAnArmedTrailFallsBack)
{
    m_Trail->SetAutodestruct(true);
    EXPECT_EQ(m_Trail->GetAutodestruct(), TrailRenderer::kAutodestructRequested);
    Frame(0.0f, Vector3f(0, 0, 0));
    Frame(0.1f, Vector3f(1, 0, 0));
    EXPECT_EQ(m_Trail->GetAutodestruct(), TrailRenderer::kAutodestructRequested);
    // The third recorded point moves the flag from requested to armed.
    Frame(0.2f, Vector3f(2, 0, 0));
    EXPECT_EQ(m_Trail->GetAutodestruct(), TrailRenderer::kAutodestructArmed);
    Frame(4.9f);
    // Update runs the calls the trail queued; at 4.9 all three points, recorded at 0, 0.1 and 0.2,
    // are still within five seconds.
    m_Calls->Update(kRunDynamicFrameRate);
    EXPECT_NE(Object::IDToPointer(m_ID), nullptr) << "three points alive still";
    // At 5.15 the points from 0 and 0.1 have expired (5 and 5.1 are below 5.15), leaving the one
    // from 0.2.
    Frame(5.15f);
    EXPECT_EQ(m_Trail->GetPoints().size(), 1u);
    m_Calls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(Object::IDToPointer(m_ID), nullptr);
}

TEST_F(TrailRendererTest, AnAutodestructTrailThatNeverShowedDestroysNothing)
{
    m_Trail->SetAutodestruct(true);
    Frame(0.0f, Vector3f(0, 0, 0));
    Frame(0.1f, Vector3f(1, 0, 0));
    // With only two points the trail was never armed; by 9 every point has expired.
    Frame(9.0f);
    m_Calls->Update(kRunDynamicFrameRate);
    EXPECT_NE(Object::IDToPointer(m_ID), nullptr);
    EXPECT_EQ(m_Trail->GetAutodestruct(), TrailRenderer::kAutodestructRequested);
    m_Trail->SetAutodestruct(false);
    // Turning it off clears the state to 0.
    EXPECT_EQ(m_Trail->GetAutodestruct(), 0);
}
} // namespace
