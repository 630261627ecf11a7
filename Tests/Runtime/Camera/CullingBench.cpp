// Culling 1k, 10k and 50k renderers through the scene's KD-tree and a camera's culler, next to a
// brute-force frustum loop over every box and Bullet's dynamic AABB tree (btDbvt) as the peer.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Tests/Support/EngineSetup.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

// The Bullet volumes are built straight from the engine's float values, so btScalar has to be a
// 4-byte float.
static_assert(sizeof(btScalar) == 4, "the single-precision Bullet build");

namespace
{
// Box centres are drawn from within 5 units of this half-size, and sizes are at most 2.5, so every
// box stays inside the root region.
constexpr float kWorldHalfSize = 500;

// A renderer that is only a box.
class BoxOnly final : public BaseRenderer
{
public:
    explicit BoxOnly(const AABB& box) : m_Box(box) {}
    void Render(int) override {}
    void GetRenderData(Matrix4x4f& objectToWorld, Matrix4x4f& worldToObject) override
    {
        objectToWorld.SetIdentity();
        worldToObject.SetIdentity();
    }
    void GetObjectToWorldMatrix(Matrix4x4f& matrix) const override { matrix.SetIdentity(); }
    void GetWorldAABB(AABB& bounds) override { bounds = m_Box; }
    void GetLocalAABB(AABB& bounds) override { bounds = m_Box; }
    // The node is stored for RemoveFromScene later; the slot's matrix and bounds are written only
    // when the matching dirty flag is set.
    void FillSceneInfo(RendererNode* node, SceneSlot* slot, int flags) override
    {
        m_SceneNode = node;
        if ((flags & kSceneSlotMatrixDirty) != 0)
            slot->m_Matrix.SetIdentity();
        if ((flags & kSceneSlotBoundsDirty) != 0)
            slot->m_LocalAABB = m_Box;
    }
    uint32_t GetLayerMask() const override { return 1; }
    int GetLayer() const override { return 0; }
    int GetRendererType() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Tavik::Material> GetMaterial(int) const override { return {}; }

    // The node returned by the spatial index is kept so the renderer can later be taken out of the
    // scene.
    void File(Tavik::Scene& scene) { m_SceneNode = scene.AddIntoSpatialIndex(this); }
    const AABB& Box() const { return m_Box; }

private:
    AABB m_Box;
};

// Halves the region along its longest axis down to the depth, as the build tools' trees do; a box
// crossing a split stays in the parent.
void BuildTree(std::vector<KDTreeNode>& tree, size_t index, int depth)
{
    // Depth 0 leaves the node as a leaf; otherwise each level adds two children and recurses into
    // both.
    if (depth == 0)
        return;
    // The bounds are copied rather than referenced, because push_back may reallocate the tree.
    const AABB bounds = tree[index].m_Bounds;
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (bounds.m_Extent[i] > bounds.m_Extent[axis])
            axis = i;
    for (int side = 0; side < 2; ++side)
    {
        KDTreeNode child;
        child.m_Bounds = bounds;
        child.m_Bounds.m_Extent[axis] *= 0.5F;
        // Halving the extent and shifting by the new half-extent splits the box exactly: a root
        // extent of 500 on x gives children centred at -250 and +250, each 250 wide.
        child.m_Bounds.m_Center[axis] += (side == 0 ? -1.0F : 1.0F) * child.m_Bounds.m_Extent[axis];
        // The child's index is recorded before push_back, so it is the position the child is about
        // to take.
        tree[index].m_Children[side] = static_cast<int32_t>(tree.size());
        tree.push_back(child);
    }
    // The child indices are read into locals after the pushes, because the recursive calls grow
    // the tree and can move tree[index].
    const int32_t first = tree[index].m_Children[0];
    const int32_t second = tree[index].m_Children[1];
    BuildTree(tree, static_cast<size_t>(first), depth - 1);
    BuildTree(tree, static_cast<size_t>(second), depth - 1);
}

// Two cameras looking down -z with a 60 degree field of view: one inside the world at its centre
// (about 6% of it in view, as in play), one outside it (about 40% in view, an overview).
enum View
{
    kViewInside = 0,
    kViewOverview = 1,
};

Vector3f CameraPosition(int view)
{
    // The overview camera stands at z = 600, 100 units beyond the world's +z face.
    return view == kViewInside ? Vector3f::zero : Vector3f(0, 0, 600);
}

Matrix4x4f WorldToClip(int view)
{
    Matrix4x4f projection;
    // Square aspect with near 0.3 and far 1000; the translation moves the camera position to the
    // origin before projecting.
    projection.SetPerspective(60, 1, 0.3F, 1000);
    Matrix4x4f translation;
    translation.SetTranslate(-CameraPosition(view));
    return projection * translation;
}

struct World
{
    Tavik::Scene* scene = nullptr;
    std::vector<std::unique_ptr<BoxOnly>> renderers;
    btDbvt dbvt;
    Plane planes[6];
    int view;

    World(int count, int inView) : view(inView)
    {
        EnsureClassesRegistered();
        scene = new Tavik::Scene(kCreateObjectDefault);
        GetManagerContext().m_Managers[ManagerContext::kScene] = scene;
        std::vector<KDTreeNode> tree(1);
        tree[0].m_Bounds = AABB(Vector3f::zero, Vector3f(kWorldHalfSize, kWorldHalfSize, kWorldHalfSize));
        // The depth aims at about 16 boxes per leaf: 1000 gives ceil(log2 62.5) = 6, 10000 gives
        // 10 and 50000 gives 12; the minimum is 1.
        const int depth = std::max(1, static_cast<int>(std::ceil(std::log2(count / 16.0))));
        BuildTree(tree, 0, depth);
        scene->SetTrees(std::move(tree), {}, {});

        // A fixed seed gives the same world on every run, so the methods and runs are compared on
        // identical boxes.
        std::mt19937 random(29);
        std::uniform_real_distribution<float> position(-kWorldHalfSize + 5, kWorldHalfSize - 5);
        std::uniform_real_distribution<float> size(0.25F, 2.5F);
        for (int i = 0; i < count; ++i)
        {
            const AABB box(Vector3f(position(random), position(random), position(random)),
                           Vector3f(size(random), size(random), size(random)));
            renderers.push_back(std::make_unique<BoxOnly>(box));
            renderers.back()->File(*scene);
            // Each box goes into both the scene and the Bullet tree with the same centre and
            // extent, the renderer pointer serving as the leaf's data.
            dbvt.insert(btDbvtVolume::FromCE(btVector3(box.m_Center.x, box.m_Center.y, box.m_Center.z),
                                              btVector3(box.m_Extent.x, box.m_Extent.y, box.m_Extent.z)),
                        renderers.back().get());
        }
        // The frustum planes are extracted once and shared by the brute-force loop, the scene walk
        // and the Bullet query.
        ExtractProjectionPlanes(WorldToClip(view), planes);
    }
    ~World()
    {
        // Culler-held slots are flushed before the renderers leave the scene and the scene is
        // destroyed.
        Tavik::Culler::FlushAll();
        for (auto& renderer : renderers)
            renderer->RemoveFromScene();
        DestroyObject(scene);
    }
};

int ScanAll(const World& world)
{
    int visible = 0;
    for (const auto& renderer : world.renderers)
    {
        unsigned int mask = 0;
        // The mask 0x3F tests all six planes; a box counts if it is inside or crosses the frustum.
        visible += IntersectAABBFrustum(renderer->Box(), world.planes, 0x3F, &mask) ? 1 : 0;
    }
    return visible;
}

int WalkScene(World& world)
{
    int visible = 0;
    Plane planes[6];
    // The walk works on a copy, so world.planes stays as extracted for the other methods.
    std::copy(std::begin(world.planes), std::end(world.planes), planes);
    float farDistances[32];
    // Every layer gets the same far value from planes[5], so per-layer distances cannot make this
    // count differ from the others.
    std::fill(std::begin(farDistances), std::end(farDistances), planes[5].distance);
    world.scene->Cull(
        CameraPosition(world.view), [](void* count, RendererNode*, const Plane*, uint32_t, bool) { ++*static_cast<int*>(count); },
        &visible, planes, 0xFFFFFFFFu, farDistances, nullptr, true);
    return visible;
}

struct CountLeaves : btDbvt::ICollide
{
    int visible = 0;
    // collideKDOP calls Process for each leaf it finds against the planes, so visible ends as the
    // leaf count.
    void Process(const btDbvtNode*) override { ++visible; }
};

int QueryDbvt(const World& world)
{
    btVector3 normals[6];
    btScalar offsets[6];
    for (int i = 0; i < 6; ++i)
    {
        // Bullet takes each plane as a normal and an offset, copied field by field from the engine
        // planes.
        normals[i] = btVector3(world.planes[i].normal.x, world.planes[i].normal.y, world.planes[i].normal.z);
        offsets[i] = world.planes[i].distance;
    }
    CountLeaves counter;
    btDbvt::collideKDOP(world.dbvt.m_root, normals, offsets, 6, counter);
    return counter.visible;
}

int CullWithCuller(World& world, Tavik::Culler& culler, std::vector<SceneSlot*>& visible)
{
    float layers[32] = {};
    visible.clear();
    // Like the tests' helper, all layer values are 0 and the list is cleared first, so the result
    // is the full visible set.
    culler.Cull(CameraPosition(world.view), WorldToClip(world.view), 0xFFFFFFFFu, layers, nullptr, &visible, true);
    return static_cast<int>(visible.size());
}

// Renderer counts by view.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    // Six runs: each of the two views with 1000, 10000 and 50000 renderers, passed as range(0) for
    // the count and range(1) for the view.
    for (const int view : {kViewInside, kViewOverview})
        for (const int count : {1000, 10000, 50000})
            benchmark->Args({count, view});
}

void CullerCull(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Tavik::Culler culler;
    std::vector<SceneSlot*> visible;
    // A still scene lets the culler keep its slots, so the timed loop measures steady-state culls
    // rather than slot creation.
    CullWithCuller(world, culler, visible); // the slots are made once; a still scene keeps them
    for (auto _ : state)
        benchmark::DoNotOptimize(CullWithCuller(world, culler, visible));
    // The visible count from the last cull is reported next to the timing.
    state.counters["visible"] = static_cast<double>(visible.size());
}
BENCHMARK(CullerCull)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void SceneWalk(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkScene(world));
}
BENCHMARK(SceneWalk)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BruteForceFrustumLoop(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanAll(world));
}
BENCHMARK(BruteForceFrustumLoop)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BulletDbvtFrustum(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryDbvt(world));
}
BENCHMARK(BulletDbvtFrustum)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// All four in turn on the same world: the ratios of the KD-tree walk and the full culler to the
// brute-force loop and to the peer tree. The visible counts must agree.
void CullingRatios(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    // The world is built before the loop, so the timings leave out setup.
    World world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Tavik::Culler culler;
    std::vector<SceneSlot*> visible;
    // The warm-up cull creates the culler's slots before any timing, as in CullerCull.
    CullWithCuller(world, culler, visible);
    Clock::duration walk{};
    Clock::duration cull{};
    Clock::duration brute{};
    Clock::duration peer{};
    int counts[4] = {};
    for (auto _ : state)
    {
        // The four methods run back to back in each iteration, each bracketed by its own pair of
        // timestamps.
        const Clock::time_point t0 = Clock::now();
        counts[0] = WalkScene(world);
        const Clock::time_point t1 = Clock::now();
        counts[1] = CullWithCuller(world, culler, visible);
        const Clock::time_point t2 = Clock::now();
        counts[2] = ScanAll(world);
        const Clock::time_point t3 = Clock::now();
        counts[3] = QueryDbvt(world);
        const Clock::time_point t4 = Clock::now();
        walk += t1 - t0;
        cull += t2 - t1;
        brute += t3 - t2;
        peer += t4 - t3;
    }
    // The counts from the last iteration are checked against the brute-force loop; any mismatch
    // marks the run as an error.
    if (counts[0] != counts[2] || counts[1] != counts[2] || counts[3] != counts[2])
        state.SkipWithError("the culling methods disagree on what is visible");
    // The ratio is a over b, so a value under 1 means the first method took less total time than
    // the reference.
    const auto ratio = [](Clock::duration a, Clock::duration b) {
        return static_cast<double>(a.count()) / static_cast<double>(b.count());
    };
    state.counters["visible"] = counts[2];
    state.counters["walk_to_brute"] = ratio(walk, brute);
    state.counters["culler_to_brute"] = ratio(cull, brute);
    state.counters["walk_to_dbvt"] = ratio(walk, peer);
    state.counters["culler_to_dbvt"] = ratio(cull, peer);
}
BENCHMARK(CullingRatios)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
} // namespace
