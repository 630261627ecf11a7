/*
 * Tests the halo manager and the halo strip writer. The manager hands out integer handles for halo
 * entries, a Halo component adds and removes its entry through the manager found in the manager
 * context, and WriteHaloStrip writes each visible halo as 21 triangle-strip vertices into a
 * dynamic buffer. CapturingBuffer takes the place of that buffer, so a test can read back the
 * vertices, the channel mask, the render mode and the released count. The fixture puts its manager
 * into the context before each test and empties that slot before destroying it, so GetHaloManager
 * finds exactly this manager.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/GfxDevice/opengles/VBO.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/EngineSetup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A dynamic buffer with room for everything, keeping what was written.
class CapturingBuffer : public DynamicVBO
{
public:
    // Records the requested mask and mode and hands out storage sized to maxVertices. Returning
    // true grants every chunk, so the writer is never short of room.
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t, RenderMode mode, void** outVertices,
                  void**) override
    {
        channels = channelMask;
        renderMode = mode;
        // assign drops whatever an earlier chunk wrote, so each call starts from default vertices
        // and storage.size() equals the requested maximum, which the 3120-halo test compares.
        storage.assign(maxVertices, EffectVertex{});
        *outVertices = storage.data();
        return true;
    }
    // Keeps only the vertex count the writer reports; tests compare it with 21 times the number of
    // halos written.
    void ReleaseChunk(uint32_t actualVertices, uint32_t) override { released = actualVertices; }
    void DrawChunk(const Brisol::ChannelAssigns&) override {}

    std::vector<EffectVertex> storage;
    uint32_t channels = 0;
    // The default is not the strip mode, so the render mode check shows GetChunk was really called
    // with the strip mode.
    RenderMode renderMode = kDrawIndexedTriangles;
    uint32_t released = 0;
};

// Builds an entry with the colour and layer mask the tests assume when none is given; the handle
// is left at its default.
HaloEntry Entry(const Vector3f& position, float size, ColorRGBA32 color = ColorRGBA32(200, 100, 40, 255),
                uint32_t layers = 1)
{
    HaloEntry entry;
    entry.position = position;
    entry.size = size;
    entry.color = color;
    entry.layers = layers;
    return entry;
}

class HaloManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureClassesRegistered();
        m_Manager = new HaloManager(kCreateObjectDefault);
        // Registering the manager here is what makes GetHaloManager return it during the test.
        GetManagerContext().m_Managers[ManagerContext::kHaloManager] = m_Manager;
    }
    void TearDown() override
    {
        // The slot is emptied before the manager is destroyed, so the context never holds a
        // pointer to a destroyed manager between tests.
        GetManagerContext().m_Managers[ManagerContext::kHaloManager] = nullptr;
        DestroyObject(m_Manager);
    }
    HaloManager* m_Manager = nullptr;
};

// Stored as every level manager without fields of its own is, so a file's tree for it reads exactly.
TEST_F(HaloManagerTest, StoresTheLevelManagersTypeTree)
{
    TypeTree tree;
    // The generated tree has the level manager's type name and no child fields.
    GenerateTypeTree(*m_Manager, tree, 0);
    EXPECT_EQ(tree.m_Type, "GameManager");
    EXPECT_TRUE(tree.m_Children.empty());
}

// Each new handle is one past the last entry's handle: after 1, 2, 3, deleting 3 gives 3 again;
// deleting 2 leaves 1 and 3, so the next is 4, not the freed 2.
TEST_F(HaloManagerTest, HandlesGrowFromTheLastEntry)
{
    EXPECT_EQ(GetHaloManager(), m_Manager);
    EXPECT_EQ(m_Manager->AddHalo(), 1);
    EXPECT_EQ(m_Manager->AddHalo(), 2);
    EXPECT_EQ(m_Manager->AddHalo(), 3);
    m_Manager->DeleteHalo(3);
    EXPECT_EQ(m_Manager->AddHalo(), 3);
    m_Manager->DeleteHalo(2);
    EXPECT_EQ(m_Manager->AddHalo(), 4);
    std::vector<int> handles;
    for (const HaloEntry& halo : m_Manager->GetHalos())
        handles.push_back(halo.handle);
    EXPECT_EQ(handles, (std::vector<int>{1, 3, 4}));
    // Unknown handles change nothing.
    m_Manager->DeleteHalo(99);
    // Entry 1 was never updated, so its size of 1 is the default; it stays 1 after the update
    // aimed at handle 99.
    m_Manager->UpdateHalo(99, Vector3f(1, 2, 3), ColorRGBA32(1, 2, 3, 4), 7, 2);
    EXPECT_EQ(m_Manager->GetHalos().size(), 3u);
    EXPECT_EQ(m_Manager->GetHalos()[0].size, 1.0F);
}

TEST_F(HaloManagerTest, UpdateSetsTheEntrysValuesAndANewEntryHasItsDefaults)
{
    const int handle = m_Manager->AddHalo();
    // A fresh entry sits at the origin, opaque black, on layer mask 1.
    const HaloEntry& fresh = m_Manager->GetHalos()[0];
    EXPECT_EQ(fresh.position, Vector3f(0, 0, 0));
    EXPECT_EQ(fresh.color, ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(fresh.layers, 1u);
    // The arguments are handle, position, colour, size and layer mask, in that order.
    m_Manager->UpdateHalo(handle, Vector3f(1, 2, 3), ColorRGBA32(9, 8, 7, 6), 4, 1u << 5);
    const HaloEntry& updated = m_Manager->GetHalos()[0];
    EXPECT_EQ(updated.position, Vector3f(1, 2, 3));
    EXPECT_EQ(updated.color, ColorRGBA32(9, 8, 7, 6));
    EXPECT_EQ(updated.size, 4.0F);
    EXPECT_EQ(updated.layers, 1u << 5);
}

TEST(HaloStripTest, AHaloIsTwentyOneVerticesFannedAroundANearerCentre)
{
    CapturingBuffer buffer;
    // The identity camera looks down -z: a halo of size 2 at depth -10 has its full colour.
    const std::vector<HaloEntry> halos = {Entry(Vector3f(1, 2, -10), 2)};
    // The last argument is the camera's layer mask; the return value is the number of halos
    // written.
    ASSERT_EQ(WriteHaloStrip(buffer, halos, Matrix4x4f(), 1), 1);
    EXPECT_EQ(buffer.channels, 13u);
    EXPECT_EQ(buffer.renderMode, DynamicVBO::kDrawTriangleStrip);
    ASSERT_EQ(buffer.released, 21u);
    // The centre is pulled toward the camera by 0.333 of the size: -10 + 0.666 gives z = -9.334.
    const Vector3f c(1, 2, -10 + 0.333F * 2);
    struct Point
    {
        Vector3f position;
        Vector2f uv;
    };
    // Rim points lie at the halo position plus or minus its size in x and y, at the halo's own
    // depth, with uv running from 0 to 1 across the square.
    const Point L{Vector3f(-1, 2, -10), Vector2f(0, 0.5F)}, BL{Vector3f(-1, 0, -10), Vector2f(0, 0)},
        B{Vector3f(1, 0, -10), Vector2f(0.5F, 0)}, BR{Vector3f(3, 0, -10), Vector2f(1, 0)},
        R{Vector3f(3, 2, -10), Vector2f(1, 0.5F)}, TR{Vector3f(3, 4, -10), Vector2f(1, 1)},
        T{Vector3f(1, 4, -10), Vector2f(0.5F, 1)}, TL{Vector3f(-1, 4, -10), Vector2f(0, 1)};
    const Point C{c, Vector2f(0.5F, 0.5F)};
    // The centre alternates with each of the nine rim points, L closing the ring, and is doubled
    // at both ends, so consecutive halos in one strip are joined by zero-area triangles.
    const Point order[21] = {C, C, L, C, BL, C, B, C, BR, C, R, C, TR, C, T, C, TL, C, L, C, C};
    for (int i = 0; i < 21; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(buffer.storage[i].position.x, order[i].position.x, 1e-5F);
        EXPECT_NEAR(buffer.storage[i].position.y, order[i].position.y, 1e-5F);
        EXPECT_NEAR(buffer.storage[i].position.z, order[i].position.z, 1e-5F);
        EXPECT_EQ(buffer.storage[i].uv, order[i].uv);
        EXPECT_EQ(buffer.storage[i].color, ColorRGBA32(200, 100, 40, 255));
    }
}

TEST(HaloStripTest, DistanceInSizesDecidesWhetherAndHowBrightAHaloIsDrawn)
{
    // size 2: culled up to one size in front, fading between one and two sizes, full beyond.
    struct Case
    {
        float z;
        int written;
        ColorRGBA32 color;
    };
    const Case cases[] = {
        {5.0F, 0, {}},                                      // behind the camera
        {-1.0F, 0, {}},                                     // nearer than its size
        {-2.0F, 1, ColorRGBA32(0, 0, 0, 0)},                // f = 0
        {-3.0F, 1, ColorRGBA32(100, 50, 20, 127)},          // f = 128: c * 128 >> 8
        {-4.0F, 1, ColorRGBA32(200, 100, 40, 255)},         // two sizes: the colour unchanged
        {-40.0F, 1, ColorRGBA32(200, 100, 40, 255)},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.z);
        CapturingBuffer buffer;
        // The identity camera sees each case's single halo with layer mask 1, so only the depth
        // decides.
        EXPECT_EQ(WriteHaloStrip(buffer, {Entry(Vector3f(0, 0, test.z), 2)}, Matrix4x4f(), 1), test.written);
        // A culled halo writes no vertices at all, so released is 0 rather than 21.
        EXPECT_EQ(buffer.released, 21u * test.written);
        // At z = -3 the halo is 1.5 sizes away, halfway through the fade: 200 * 128 >> 8 = 100 and
        // 255 * 128 >> 8 = 127.
        if (test.written == 1)
        {
            // Every vertex of a halo shares its colour, so the first one stands for all 21.
            EXPECT_EQ(buffer.storage[0].color, test.color);
        }
    }
}

TEST(HaloStripTest, LayersTheCameraDoesNotRenderAreSkippedAndAtMost3120AreConsidered)
{
    CapturingBuffer buffer;
    const std::vector<HaloEntry> layered = {Entry(Vector3f(0, 0, -10), 1, ColorRGBA32(1, 1, 1, 1), 1u << 4),
                                            Entry(Vector3f(0, 0, -10), 1, ColorRGBA32(2, 2, 2, 2), 1u << 3)};
    // The camera mask 1u << 3 matches only the second entry, so the one halo written carries its
    // colour.
    EXPECT_EQ(WriteHaloStrip(buffer, layered, Matrix4x4f(), 1u << 3), 1);
    EXPECT_EQ(buffer.storage[0].color, ColorRGBA32(2, 2, 2, 2));

    std::vector<HaloEntry> many(3200, Entry(Vector3f(0, 0, -10), 1));
    // Past the first 3120 halos even a visible one is not considered.
    for (size_t i = 3120; i < many.size(); ++i)
        many[i].color = ColorRGBA32(7, 7, 7, 7);
    // 3200 visible halos go in but only 3120 are written, each taking 21 vertices.
    EXPECT_EQ(WriteHaloStrip(buffer, many, Matrix4x4f(), 1), 3120);
    EXPECT_EQ(buffer.storage.size(), 21u * 3120);
    EXPECT_EQ(buffer.released, 21u * 3120);
    // The last vertex still has the default colour, so none of the recoloured halos past 3120 was
    // reached.
    EXPECT_EQ(buffer.storage.back().color, ColorRGBA32(200, 100, 40, 255));
}

TEST_F(HaloManagerTest, AHaloComponentResetsToItsDefaultsAndLeavesNoEntryWhenRemoved)
{
    Halo* halo = new Halo(kCreateObjectDefault);
    // Reset gives a mid-grey, opaque halo of size 5.
    halo->Reset();
    EXPECT_EQ(halo->GetColor(), ColorRGBA32(128, 128, 128, 255));
    EXPECT_EQ(halo->GetSize(), 5.0F);
    // Adding to an empty manager gets handle 1 and copies the component's colour and size into the
    // new entry.
    halo->AddToManager();
    EXPECT_EQ(halo->GetHandle(), 1);
    ASSERT_EQ(m_Manager->GetHalos().size(), 1u);
    EXPECT_EQ(m_Manager->GetHalos()[0].color, ColorRGBA32(128, 128, 128, 255));
    EXPECT_EQ(m_Manager->GetHalos()[0].size, 5.0F);
    // Removal deletes the entry and sets the component's handle back to 0.
    halo->RemoveFromManager();
    EXPECT_EQ(halo->GetHandle(), 0);
    EXPECT_TRUE(m_Manager->GetHalos().empty());
    DestroyObject(halo);
}
} // namespace
