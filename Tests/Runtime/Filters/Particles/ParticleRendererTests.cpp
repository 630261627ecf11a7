/*
 * Tests the particle renderer's texture frames, its settings checks, its visibility and bounds,
 * its update queue and reading its first stored version. It also tests the free functions
 * WriteParticleQuads and SortParticlesByDepth. ParticleQuadsTest collects positions and particles
 * through Put, attaches its three curves, and writes four vertices per particle with the camera at
 * the origin looking down −z. The depth-sort test checks SortParticlesByDepth against
 * ExchangeSort, a neighbour-swapping reference. It runs on fixed cases with NaN, infinities, equal
 * keys and signed zeros, and on generated random and nearly sorted cases.
 */
#include "Runtime/Filters/Particles/ParticleQuads.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/TolerantRead.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Tests/Runtime/Filters/Particles/ParticleTestSupport.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
class ParticleRendererTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        m_Object = &MakeSystem({"EllipsoidParticleEmitter", "ParticleRenderer"});
        m_Emitter = &Get<EllipsoidParticleEmitter>(*m_Object);
        m_Renderer = &Get<ParticleRenderer>(*m_Object);
    }
    Tavik::GameObject* m_Object = nullptr;
    EllipsoidParticleEmitter* m_Emitter = nullptr;
    ParticleRenderer* m_Renderer = nullptr;
};

void ExpectRect(const Rectf& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

TEST_F(ParticleRendererTest, TilesMakeFramesLeftToRightFromTheTopAndASingleTileMakesNone)
{
    // Four columns by two rows make 8 frames read left to right from the top row. Frame 0 sits at
    // (0, 0.5), and frame 5, in the second row and second column, sits at (0.25, 0).
    m_Renderer->SetUVAnimation({4, 2, 1.0f});
    m_Renderer->GenerateUVFrames();
    ASSERT_EQ(m_Renderer->GetUVFrameCount(), 8);
    ExpectRect(m_Renderer->GetUVFrames()[0], 0.0f, 0.5f, 0.25f, 0.5f);
    ExpectRect(m_Renderer->GetUVFrames()[5], 0.25f, 0.0f, 0.25f, 0.5f);

    m_Renderer->SetUVAnimation({1, 1, 1.0f});
    m_Renderer->GenerateUVFrames();
    EXPECT_EQ(m_Renderer->GetUVFrameCount(), 0);

    // Tile counts below one are raised to one, and a 1 × 1 grid makes no frames, so the whole
    // texture is drawn.
    m_Renderer->SetUVAnimation({0, -1, 1.0f});
    m_Renderer->GenerateUVFrames();
    EXPECT_EQ(m_Renderer->GetUVAnimation().xTile, 1);
    EXPECT_EQ(m_Renderer->GetUVAnimation().yTile, 1);
    EXPECT_EQ(m_Renderer->GetUVFrameCount(), 0);
}

TEST_F(ParticleRendererTest, AFrameCountPastTheIntRangeIsLoggedAndDrawsTheWholeTexture)
{
    // 100000 × 100000 = 10^10 frames does not fit in an int, so no frames are made.
    m_Renderer->SetUVAnimation({100000, 100000, 1.0f});
    m_Renderer->GenerateUVFrames();
    EXPECT_EQ(m_Renderer->GetUVFrameCount(), 0);
}

// Frames set directly survive a change of the tile settings and are replaced only when Activate
// regenerates them from the 2 × 2 grid.
TEST_F(ParticleRendererTest, ExplicitFramesStayUntilTheNextActivation)
{
    const Rectf frames[2] = {Rectf(0, 0, 0.5f, 1), Rectf(0.5f, 0, 0.5f, 1)};
    m_Renderer->SetUVFrames(frames, 2);
    EXPECT_EQ(m_Renderer->GetUVFrameCount(), 2);
    m_Renderer->SetUVAnimation({2, 2, 1.0f});
    EXPECT_EQ(m_Renderer->GetUVFrameCount(), 2);
    m_Renderer->Activate();
    EXPECT_EQ(m_Renderer->GetUVFrameCount(), 4);
}

TEST_F(ParticleRendererTest, CheckConsistencyClampsSizeTilesAndCycles)
{
    // A negative size is raised to zero, tiles below one are raised to one, and negative cycles
    // are raised to zero.
    m_Renderer->SetMaxParticleSize(-1.0f);
    m_Renderer->SetUVAnimation({0, -3, -2.0f});
    m_Renderer->CheckConsistency();
    EXPECT_EQ(m_Renderer->GetMaxParticleSize(), 0.0f);
    EXPECT_EQ(m_Renderer->GetUVAnimation().xTile, 1);
    EXPECT_EQ(m_Renderer->GetUVAnimation().yTile, 1);
    EXPECT_EQ(m_Renderer->GetUVAnimation().cycles, 0.0f);
}

TEST_F(ParticleRendererTest, VisibilityFollowsTheParticleCountAndBoundsGrowByHalfTheLargestSize)
{
    // With emission off and no particles, the renderer is not visible.
    m_Emitter->SetEmit(false);
    m_Renderer->UpdateRenderer();
    EXPECT_FALSE(m_Renderer->GetVisible());

    m_Emitter->Emit(Vector3f(1, 2, 3), Vector3f(10, 0, 0), 1.0f, 2.0f, ColorRGBA32(255, 255, 255, 255));
    PrivateParticleInfo& info = m_Emitter->GetPrivateInfo();
    // The box is set by hand to the single point of the particle, so the expected bounds come only
    // from the size padding.
    info.aabb = MinMaxAABB(Vector3f(1, 2, 3), Vector3f(1, 2, 3));
    info.maxParticleSize = 2.0f;
    info.useWorldSpace = true;
    m_Renderer->UpdateRenderer();
    EXPECT_TRUE(m_Renderer->GetVisible());

    AABB bounds;
    m_Renderer->GetWorldAABB(bounds);
    // The point is padded by half the largest size, 2 / 2 = 1, on every axis.
    EXPECT_EQ(bounds.m_Center, Vector3f(1, 2, 3));
    EXPECT_EQ(bounds.m_Extent, Vector3f(1, 1, 1));

    // Stretched: the tail reaches back by lengthScale × size / speed of the velocity, 2 × 1 / 10 × 10 = 2.
    m_Renderer->SetRenderMode(kParticleStretched);
    m_Renderer->GetWorldAABB(bounds);
    // The head at x = 1 and the tail at 1 − 2 = −1, each padded by 1, span −2 to 2, which is a
    // centre of 0 and an extent of 2.
    EXPECT_FLOAT_EQ(bounds.m_Center.x, 0.0f);
    EXPECT_FLOAT_EQ(bounds.m_Extent.x, 2.0f);
}

// Only the emitter's update queues the renderer, not its activation.
TEST_F(ParticleRendererTest, ActivationDoesNotQueueTheRenderer)
{
    // This renderer has no emitter. Neither making it nor reactivating it queues it; only the
    // fixture's emitter, after emitting and updating, queues its own renderer.
    Tavik::GameObject& lone = MakeSystem({"ParticleRenderer"});
    ParticleRenderer& renderer = Get<ParticleRenderer>(lone);
    EXPECT_FALSE(renderer.IsWaitingForUpdate()) << "made active";
    lone.Deactivate(Tavik::kNormalDeactivate);
    lone.Activate();
    EXPECT_FALSE(renderer.IsWaitingForUpdate()) << "activated again";
    m_Emitter->Emit(3u);
    m_Emitter->UpdateParticleSystem();
    EXPECT_TRUE(m_Renderer->IsWaitingForUpdate()) << "queued by its emitter";
}

TEST_F(ParticleRendererTest, WithoutAnEmitterTheRendererLeavesTheUpdateListWithAnEmptyBox)
{
    // UpdateParticleRenderer queues the renderer. UpdateRenderer takes it off the queue, and
    // without an emitter it leaves a zero box at the origin.
    Tavik::GameObject& lone = MakeSystem({"ParticleRenderer"});
    ParticleRenderer& renderer = Get<ParticleRenderer>(lone);
    renderer.UpdateParticleRenderer();
    EXPECT_TRUE(renderer.IsWaitingForUpdate());
    renderer.UpdateRenderer();
    EXPECT_FALSE(renderer.IsWaitingForUpdate());
    AABB bounds;
    renderer.GetWorldAABB(bounds);
    EXPECT_EQ(bounds.m_Center, Vector3f::zero);
    EXPECT_EQ(bounds.m_Extent, Vector3f::zero);
}

// The first layout: only the number of columns.
struct StoredRendererVersion1
{
    int32_t animatedTextureCount = 3;
    static const char* GetTypeString() { return "ParticleRenderer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(animatedTextureCount, "m_AnimatedTextureCount");
    }
};

TEST_F(ParticleRendererTest, FirstVersionDataReadsTheTextureCountIntoTheColumns)
{
    StoredRendererVersion1 stored;
    ReadTolerantly(stored, *m_Renderer);
    EXPECT_EQ(m_Renderer->GetUVAnimation().xTile, 3);
    EXPECT_EQ(m_Renderer->GetUVAnimation().yTile, 1);
    // Frames are generated on load, so the 3 × 1 grid gives 3 frames.
    m_Renderer->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(m_Renderer->GetUVFrameCount(), 3);
}

// Quads for a camera at the origin looking down −z (the identity world-to-camera matrix).
class ParticleQuadsTest : public ::testing::Test
{
protected:
    // A limit far above the test sizes unless a test sets its own.
    ParticleQuadsTest() { m_Setup.sizeFactor = -1000.0f; }
    void Put(const Vector3f& position, float size, int32_t energy = 1024, const Vector3f& velocity = Vector3f::zero)
    {
        m_Positions.push_back(position);
        m_Particles.push_back(Particle{velocity, size, energy, ColorRGBA32(10, 20, 30, 40)});
    }
    std::vector<ParticleVertex> Write()
    {
        // The curves are attached on every write, so a test can change m_Width, m_Height or
        // m_Rotation after Put.
        m_Setup.widthCurve = &m_Width;
        m_Setup.heightCurve = &m_Height;
        m_Setup.rotationCurve = &m_Rotation;
        std::vector<ParticleVertex> out(4 * m_Particles.size());
        WriteParticleQuads(m_Setup, m_Positions, m_Particles, out.data());
        return out;
    }
    // A straight line from start at time 0 to end at time 1, with both tangents equal to the
    // slope.
    static AnimationCurve Line(float start, float end)
    {
        AnimationCurve curve;
        const float slope = end - start;
        curve.AddKey(AnimationCurve::Keyframe{0.0f, start, slope, slope});
        curve.AddKey(AnimationCurve::Keyframe{1.0f, end, slope, slope});
        return curve;
    }

    ParticleQuadSetup m_Setup;
    AnimationCurve m_Width, m_Height, m_Rotation;
    ParticlePositions m_Positions;
    ParticleArray m_Particles;
};

TEST_F(ParticleQuadsTest, CornersRunABCDWithTheirTextureCoordinatesNormalAndColour)
{
    Put(Vector3f(1, 2, -10), 2.0f);
    const std::vector<ParticleVertex> v = Write();
    // A size of 2 at (1, 2) gives half-width offsets of 1. The corners run a top-left, b
    // top-right, c bottom-right, d bottom-left, and the texture coordinates follow the same order.
    const Vector3f corners[4] = {Vector3f(0, 3, -10), Vector3f(2, 3, -10), Vector3f(2, 1, -10), Vector3f(0, 1, -10)};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].position, corners[i]) << i;
        EXPECT_EQ(v[i].normal, Vector3f(0, 0, 1));
        EXPECT_EQ(v[i].u, uv[i][0]);
        EXPECT_EQ(v[i].v, uv[i][1]);
        EXPECT_EQ(v[i].color.r, 10);
        EXPECT_EQ(v[i].color.g, 20);
        EXPECT_EQ(v[i].color.b, 30);
        EXPECT_EQ(v[i].color.a, 40);
    }
    // Swapping moves the blue 30 into red.
    m_Setup.swapRedBlue = true;
    EXPECT_EQ(Write()[0].color.r, 30);
}

TEST_F(ParticleQuadsTest, TheSizeLimitIsAShareOfTheViewportWidthAtTheParticlesDepth)
{
    // Far plane 100 away and 80 wide, a largest size of 0.25: the limit is 0.2 per unit of depth.
    m_Setup.sizeFactor = -(80.0f * 0.25f) / 100.0f;
    Put(Vector3f(0, 0, -10), 1.0f);
    Put(Vector3f(0, 0, -1), 1.0f);
    const std::vector<ParticleVertex> v = Write();
    EXPECT_FLOAT_EQ(v[1].position.x - v[0].position.x, 1.0f);
    // The far particle keeps its size of 1 under its limit of 0.2 × 10 = 2. The near one is cut to
    // 0.2 × 1 = 0.2.
    EXPECT_FLOAT_EQ(v[5].position.x - v[4].position.x, 0.2f);
}

TEST_F(ParticleQuadsTest, TheSortDrawsTheFarthestFirstAndLeavesTheArraysSorted)
{
    Put(Vector3f(0, 0, -5), 1.0f, 100);
    Put(Vector3f(0, 0, -20), 1.0f, 200);
    Put(Vector3f(0, 0, -7), 1.0f, 300);
    std::vector<float> keys;
    // The most negative z comes first, so the farthest particle is drawn first, and the keys
    // buffer is left at least as long as the particle count.
    SortParticlesByDepth(Matrix4x4f(), keys, m_Positions, m_Particles);
    EXPECT_EQ(m_Positions[0].z, -20.0f);
    EXPECT_EQ(m_Positions[1].z, -7.0f);
    EXPECT_EQ(m_Positions[2].z, -5.0f);
    EXPECT_EQ(m_Particles[0].energy, 200);
    EXPECT_EQ(m_Particles[2].energy, 100);
    EXPECT_GE(keys.size(), 3u);
}

// The exchange sort of neighbours the depth sort must match: swaps on a strict "greater" only.
void ExchangeSort(std::vector<float>& keys, std::vector<int32_t>& tags)
{
    // A gnome sort: after a swap it steps back one place to recheck the pair behind. Every
    // comparison with NaN is false, so a NaN never moves and keys never cross it. Equal keys never
    // swap, so their order is kept.
    size_t i = 0;
    while (i + 1 < keys.size())
    {
        if (keys[i] > keys[i + 1])
        {
            std::swap(keys[i], keys[i + 1]);
            std::swap(tags[i], tags[i + 1]);
            i = i == 0 ? 1 : i - 1;
        }
        else
            ++i;
    }
}

// Equal depths keep their order and NaN depths stay where they are, each splitting the particles into
// runs sorted apart, in every order and size, nearly sorted or not.
TEST(ParticleDepthSortTest, TheOrderIsTheExchangeSortsWithEqualAndNaNDepths)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::mt19937 random(11);
    const struct
    {
        const char* name;
        std::vector<float> depths;
    } fixed[] = {
        {"NaN in the middle", {5, 3, nan, 2, 1, 0}},
        {"NaN first and last", {nan, 4, 1, 3, nan}},
        {"only NaN", {nan, nan}},
        {"equal depths and signed zeros", {2, 1, 2, 1, 0.0f, -0.0f, 0.0f, -0.0f}},
        {"infinities", {inf, -inf, 1, nan, -inf, inf}},
        {"one", {3}},
        {"none", {}},
    };
    std::vector<std::pair<std::string, std::vector<float>>> cases;
    for (const auto& [name, depths] : fixed)
        cases.emplace_back(name, depths);
    for (const size_t size : {40u, 3000u})
        for (const int nanEvery : {0, 7, 500})
            for (const bool nearlySorted : {false, true})
            {
                std::vector<float> depths(size);
                for (size_t i = 0; i < size; ++i)
                    depths[i] = nearlySorted ? static_cast<float>(i / 3) : static_cast<float>(random() % 50);
                if (nearlySorted)
                    for (size_t i = 0; i + 1 < size; i += 9)
                        std::swap(depths[i], depths[i + 1]);
                // NaNs are placed every nanEvery to nanEvery + 4 places, and none are placed when
                // nanEvery is 0.
                for (size_t i = 0; nanEvery != 0 && i < size; i += static_cast<size_t>(nanEvery) + random() % 5)
                    depths[i] = nan;
                cases.emplace_back("generated " + std::to_string(size) + " NaN every " + std::to_string(nanEvery) +
                                       (nearlySorted ? " nearly sorted" : " random"),
                                   depths);
            }
    for (const auto& [name, depths] : cases)
    {
        SCOPED_TRACE(name);
        ParticlePositions positions;
        ParticleArray particles;
        std::vector<int32_t> expected;
        for (size_t i = 0; i < depths.size(); ++i)
        {
            // x holds the starting index, so the positions' order can be checked along with the
            // particles' energy tags.
            positions.push_back(Vector3f(static_cast<float>(i), 0, depths[i]));
            particles.push_back(Particle{Vector3f::zero, 1.0f, static_cast<int32_t>(i), ColorRGBA32()});
            expected.push_back(static_cast<int32_t>(i));
        }
        std::vector<float> expectedKeys = depths;
        // The reference sorts a copy of the depths and carries each index along as its tag.
        ExchangeSort(expectedKeys, expected);
        std::vector<float> keys;
        SortParticlesByDepth(Matrix4x4f(), keys, positions, particles);
        for (size_t i = 0; i < depths.size(); ++i)
        {
            ASSERT_EQ(particles[i].energy, expected[i]) << "at " << i;
            ASSERT_EQ(positions[i].x, static_cast<float>(expected[i])) << "at " << i;
        }
    }
}

TEST_F(ParticleQuadsTest, ARotationCurveTurnsTheQuadAtTheSameSize)
{
    m_Setup.maxEnergy = 1.0f;
    m_Rotation = Line(0.0f, 90.0f);
    // Energy 0 is the end of life, so the curve is read at t = 1, which gives 90 degrees.
    Put(Vector3f(0, 0, -10), 2.0f, 0); // at death: t = 1, 90 degrees
    const std::vector<ParticleVertex> v = Write();
    // a's offset (−1, 1) turned by 90 degrees is (1, 1).
    EXPECT_NEAR(v[0].position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v[0].position.y, 1.0f, 1e-5f);
    // Corner c's offset (1, −1), turned the same way, becomes (−1, −1).
    EXPECT_NEAR(v[2].position.x, -1.0f, 1e-5f);
    EXPECT_NEAR(v[2].position.y, -1.0f, 1e-5f);
}

TEST_F(ParticleQuadsTest, AWidthCurveAddsInTheVerticalModeAndMultipliesInTheBillboardMode)
{
    m_Setup.maxEnergy = 1.0f;
    // The width curve is a constant 3, so the time along the curve does not matter.
    m_Width = Line(3.0f, 3.0f);
    Put(Vector3f(0, 0, -10), 2.0f, 512);
    m_Setup.mode = kParticleBillboard;
    std::vector<ParticleVertex> v = Write();
    // In billboard mode the size of 2 is multiplied by 3, giving 6 across, and the height takes
    // the same 6.
    EXPECT_NEAR(v[1].position.x - v[0].position.x, 6.0f, 1e-5f);
    EXPECT_NEAR(v[0].position.y - v[3].position.y, 6.0f, 1e-5f) << "the height follows the width";

    m_Setup.mode = kParticleVerticalBillboard;
    m_Setup.up = Vector3f(0, 1, 0);
    m_Setup.across = Vector3f(1, 0, 0);
    v = Write();
    // In vertical billboard mode the 3 is added to the size of 2, giving 5 on both sides.
    EXPECT_NEAR(v[1].position.x - v[0].position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(v[0].position.y - v[3].position.y, 5.0f, 1e-5f);
}

TEST_F(ParticleQuadsTest, ARestingStretchedParticleCollapsesToAPoint)
{
    m_Setup.mode = kParticleStretched;
    Put(Vector3f(1, 2, -10), 1.0f);
    // With no velocity the stretch length is zero, so all four corners collapse onto the
    // particle's position.
    for (const ParticleVertex& vertex : Write())
        EXPECT_EQ(vertex.position, Vector3f(1, 2, -10));
}

TEST_F(ParticleQuadsTest, StretchedModesReachBehindOrAheadAlongTheVelocity)
{
    // Moving along x at 4: length = 0 + 2 × 1 / 4 = 0.5, so the tail or front is 2 units away.
    Put(Vector3f(0, 0, -10), 1.0f, 1024, Vector3f(4, 0, 0));
    m_Setup.mode = kParticleStretched;
    std::vector<ParticleVertex> v = Write();
    // Stretched mode puts a at the particle and b 2 units behind it, with the quad 1 wide. Forward
    // mode puts b 2 units ahead, with a and d 0.5 either side.
    EXPECT_NEAR(v[0].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v[1].position.x, -2.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(v[0].position.y - v[3].position.y), 1.0f, 1e-5f);

    m_Setup.mode = kParticleStretchForward;
    v = Write();
    EXPECT_NEAR(v[1].position.x, 2.0f, 1e-5f);
    EXPECT_NEAR(v[0].position.y, 0.5f, 1e-5f);
    EXPECT_NEAR(v[3].position.y, -0.5f, 1e-5f);
}

TEST_F(ParticleQuadsTest, TheHorizontalModeLiesInTheXZPlaneAndUnknownModesDrawAsBillboards)
{
    m_Setup.mode = kParticleHorizontalBillboard;
    Put(Vector3f(0, 0, -10), 2.0f);
    std::vector<ParticleVertex> v = Write();
    // The horizontal quad lies flat at y = 0: a is toward the camera at z = −9 and c away at z =
    // −11.
    EXPECT_EQ(v[0].position, Vector3f(-1, 0, -9));
    EXPECT_EQ(v[2].position, Vector3f(1, 0, -11));

    m_Setup.mode = 42;
    v = Write();
    // Mode 42 is not a known mode, so it is drawn as a billboard with a at (−1, 1, −10).
    EXPECT_EQ(v[0].position, Vector3f(-1, 1, -10));
}

TEST_F(ParticleQuadsTest, FramesPlayFromTheFirstAtBirthToTheLastNearDeath)
{
    const Rectf frames[4] = {Rectf(0, 0.5f, 0.5f, 0.5f), Rectf(0.5f, 0.5f, 0.5f, 0.5f), Rectf(0, 0, 0.5f, 0.5f),
                             Rectf(0.5f, 0, 0.5f, 0.5f)};
    m_Setup.frames = frames;
    m_Setup.frameCount = 4;
    m_Setup.cycles = 1.0f;
    m_Setup.maxEnergy = 4.0f;
    // With a life of 4 seconds, 4096 is the moment of birth, 3100 is about 3.03 seconds left,
    // inside the first second of life, and 1000 is under one second left.
    Put(Vector3f(0, 0, -10), 1.0f, 4096);
    Put(Vector3f(0, 0, -10), 1.0f, 3100);
    Put(Vector3f(0, 0, -10), 1.0f, 1000);
    const std::vector<ParticleVertex> v = Write();
    // Corner d takes its frame's (x, y) corner, so u and v name the frame: (0, 0.5) is frame 0 and
    // (0.5, 0) is frame 3.
    EXPECT_EQ(v[3].u, 0.0f);
    EXPECT_EQ(v[3].v, 0.5f);
    EXPECT_EQ(v[7].u, 0.0f) << "still frame 0 in the first second";
    EXPECT_EQ(v[7].v, 0.5f);
    EXPECT_EQ(v[11].u, 0.5f) << "frame 3 in the last second";
    EXPECT_EQ(v[11].v, 0.0f);
}

TEST_F(ParticleQuadsTest, NoLifeOrNaNDataStaysFinite)
{
    const Rectf frames[2] = {Rectf(0, 0, 0.5f, 1), Rectf(0.5f, 0, 0.5f, 1)};
    m_Setup.frames = frames;
    m_Setup.frameCount = 2;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float maxEnergy : {0.0f, nan})
    {
        m_Setup.maxEnergy = maxEnergy;
        m_Positions.clear();
        m_Particles.clear();
        // One particle has a NaN position. The other has a NaN size and the largest energy, which
        // is far past a life of zero or NaN.
        Put(Vector3f(nan, 0, -10), 1.0f, 1024);
        Put(Vector3f(0, 0, -10), nan, INT32_MAX);
        const std::vector<ParticleVertex> v = Write();
        for (const ParticleVertex& vertex : v)
            EXPECT_TRUE(vertex.u == 0.0f || vertex.u == 0.5f || vertex.u == 1.0f) << vertex.u;
    }
}
} // namespace
