// Cooking a 65,535-vertex height grid through the kit (cook into the stream, make the mesh) as a
// triangle surface and as a convex hull, and the re-cook of a scaled copy, next to the same work in
// raw Bullet. The counters are the ratios of the times.
#include "Runtime/Dynamics/World/KitCooking.h"
#include "Tests/Support/BenchClock.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <LinearMath/btConvexHullComputer.h>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <vector>

namespace
{
// 255 x 257 = 65,535 points of a gently rolling grid.
struct Grid
{
    static constexpr uint32_t kColumns = 255;
    static constexpr uint32_t kRows = 257;
    std::vector<float> points;
    std::vector<uint32_t> triangles;

    explicit Grid(float scale)
    {
        for (uint32_t row = 0; row < kRows; ++row)
            for (uint32_t column = 0; column < kColumns; ++column)
            {
                const float x = static_cast<float>(column), z = static_cast<float>(row);
                // Each point has x = column and z = row, with height sin(0.1x)·cos(0.1z), all
                // multiplied by scale; the grid at scale 2.5 is the same shape 2.5 times larger.
                points.insert(points.end(), {x * scale, std::sin(x * 0.1f) * std::cos(z * 0.1f) * scale, z * scale});
            }
        for (uint32_t row = 0; row + 1 < kRows; ++row)
            for (uint32_t column = 0; column + 1 < kColumns; ++column)
            {
                // Each cell is split into two triangles; for row 0, column 0 they are (0, 255, 1)
                // and (1, 255, 256), so 254 x 256 cells give 130,048 triangles.
                const uint32_t corner = row * kColumns + column;
                triangles.insert(triangles.end(), {corner, corner + kColumns, corner + 1, corner + 1, corner + kColumns,
                                                   corner + kColumns + 1});
            }
    }

    CollisionMeshDescription Describe() const
    {
        CollisionMeshDescription description;
        description.pointCount = static_cast<uint32_t>(points.size() / 3);
        description.triangleCount = static_cast<uint32_t>(triangles.size() / 3);
        // 12 bytes is three floats per point and three 32-bit indices per triangle; the
        // description points into the vectors, so the Grid must outlive it.
        description.pointStrideBytes = 12;
        description.triangleStrideBytes = 12;
        description.points = points.data();
        description.triangles = triangles.data();
        return description;
    }
};

double KitSurface(const Grid& grid)
{
    PhysicsCookingServices& cooking = GetKitCookingServices();
    // The timed span covers cooking into the stream and making the mesh; releasing the mesh falls
    // outside it.
    const double start = CpuSeconds();
    std::vector<uint8_t> stream;
    cooking.CookTriangleMesh(grid.Describe(), stream);
    NxTriangleMesh* mesh = cooking.CreateTriangleMesh(stream);
    const double elapsed = CpuSeconds() - start;
    if (mesh != nullptr)
        cooking.ReleaseTriangleMesh(*mesh);
    return elapsed;
}

double BulletSurface(const Grid& grid)
{
    const double start = CpuSeconds();
    // Bullet takes int indices and non-const points, so both are copied, and the copies fall
    // inside the timed span.
    std::vector<float> points = grid.points;
    std::vector<int> indices(grid.triangles.begin(), grid.triangles.end());
    btTriangleIndexVertexArray array(static_cast<int>(indices.size() / 3), indices.data(), 12,
                                     static_cast<int>(points.size() / 3), points.data(), 12);
    // The mesh shape builds its bounding-volume tree with quantized bounds, and the internal edge
    // pass then adds per-triangle edge data.
    btBvhTriangleMeshShape shape(&array, true);
    btTriangleInfoMap edges;
    btGenerateInternalEdgeInfo(&shape, &edges);
    return CpuSeconds() - start;
}

double KitHull(const Grid& grid)
{
    PhysicsCookingServices& cooking = GetKitCookingServices();
    const double start = CpuSeconds();
    std::vector<uint8_t> stream;
    cooking.CookConvexMesh(grid.Describe(), stream);
    NxConvexMesh* mesh = cooking.CreateConvexMesh(stream);
    const double elapsed = CpuSeconds() - start;
    if (mesh != nullptr)
        cooking.ReleaseConvexMesh(*mesh);
    return elapsed;
}

double BulletHull(const Grid& grid)
{
    const double start = CpuSeconds();
    btConvexHullComputer hull;
    // No shrinking is applied; the hull vertices are then handed to a hull shape so that its
    // construction is timed too.
    hull.compute(grid.points.data(), 12, static_cast<int>(grid.points.size() / 3), 0, 0);
    btConvexHullShape shape(&hull.vertices[0].x(), hull.vertices.size(), sizeof(btVector3));
    return CpuSeconds() - start;
}

void BM_CookingAGridAgainstBullet(benchmark::State& state)
{
    const Grid grid(1.0f);
    const Grid scaled(2.5f);
    // Times are summed across iterations from the CPU clock, not taken from the benchmark's own
    // timer.
    double kitSurface = 0, bulletSurface = 0, kitHull = 0, bulletHull = 0, kitScaled = 0, bulletScaled = 0;
    for (auto _ : state)
    {
        kitSurface += KitSurface(grid);
        bulletSurface += BulletSurface(grid);
        kitHull += KitHull(grid);
        bulletHull += BulletHull(grid);
        kitScaled += KitSurface(scaled);
        bulletScaled += BulletSurface(scaled);
    }
    // The _ms counters are mean milliseconds per iteration; the ratios are kit time over Bullet
    // time, so a value above 1 means the kit was slower.
    const double runs = static_cast<double>(state.iterations());
    state.counters["surface_ms"] = kitSurface * 1000.0 / runs;
    state.counters["surface_to_bullet"] = kitSurface / bulletSurface;
    state.counters["hull_ms"] = kitHull * 1000.0 / runs;
    state.counters["hull_to_bullet"] = kitHull / bulletHull;
    state.counters["scaled_recook_to_bullet"] = kitScaled / bulletScaled;
}
// Fixed at three iterations, so each iteration cooks every variant once.
BENCHMARK(BM_CookingAGridAgainstBullet)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
