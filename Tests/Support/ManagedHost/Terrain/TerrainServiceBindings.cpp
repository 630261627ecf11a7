// The test-only terrain service: the terrain-data calls of the managed terrain classes, served from
// a procedural heightmap so that the managed renderers run in tests. Heights are a smooth swell,
// a ridge profile shared by the left and right sides, and ripples; node errors and bounds come from the samples; patch meshes are filled in the grid
// order the managed triangulation indexes (vertex (i, j) at i * n + j, i along x).
#include "Tests/Support/ManagedHost/Terrain/InternalCalls.h"

#include "Runtime/Mono/MonoClassCache.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoWrapper.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
// One record per managed terrain data object. Init fills the heights and levels; the NativeTerrain
// calls and the setters fill the rest. Find matches a record by its handle's target.
struct TestTerrain
{
    uint32_t handle = 0; // keeps the managed terrain data alive and finds it again
    // For example, a patch size of 17 with 2 levels gives 16 * 4 + 1 = 65 samples a side.
    int resolution = 0;  // heightmap samples per side: (patchSize - 1) * 2^levels + 1
    int patchSize = 0;
    // A node at level L covers (patchSize - 1) * 2^L cells and has 2^(levels - L) nodes a side.
    // Level 0 is the finest, and level `levels` is one node covering everything.
    int levels = 0;
    Vector3f size = Vector3f(1.0f, 1.0f, 1.0f);
    std::vector<float> heights; // 0..1, row y then column x
    // Error values set by NativeTerrain_SetError, keyed by (x, y, level). Nodes without an entry
    // are computed on demand, and Init clears them all.
    std::map<std::tuple<int, int, int>, float> errors;
    int alphamapLayers = 0;
    std::vector<PPtr<Texture2D>> alphamaps;
    PPtr<Texture2D> baseMap;
    PPtr<Texture2D> lightmap;
    uint32_t splatPrototypes = 0; // handle of the managed array, 0 for none
    uint32_t treeInstances = 0;   // handle of a copy of the managed array
    uint32_t treePrototypes = 0;
    int detailPatches = 0;
    PPtr<Texture2D> plantAtlas;
    // A patch missing from the map reads as neither empty nor dirty.
    std::map<std::pair<int, int>, std::pair<bool, bool>> detailStates; // (empty, dirty) by patch
    float wavingStrength = 0.5f;
    float wavingAmount = 0.5f;
    float wavingSpeed = 0.5f;
    // AddUser keeps each ID at most once, so the size is the number of distinct game objects.
    std::vector<int32_t> users; // instance IDs of the game objects told of changes
};

// Records are only added here, and their strong handles keep each managed terrain data object
// alive as long as the host.
std::vector<std::unique_ptr<TestTerrain>> gTerrains;
// These counters are shared by all terrains, read by the NativeTerrain calls and zeroed by
// NativeTerrain_ResetCounts. gLastLit is not among those it zeroes.
int gPatchMeshUpdates = 0;
int gTreeInstanceWrites = 0;
// Indexed by detail render mode, 0 to 2.
int gDetailMeshesMade[3] = {};
int gIndexUpdates = 0;
bool gLastLit = false;

// A linear search over every record. Null input raises a null exception, and data that never went
// through TerrainService_Create raises a managed exception.
TestTerrain& Find(MonoObject* data)
{
    if (data == nullptr)
        RaiseNullException("");
    for (const std::unique_ptr<TestTerrain>& terrain : gTerrains)
        if (mono_gchandle_get_target(terrain->handle) == data)
            return *terrain;
    RaiseMonoException("the test terrain service does not know this terrain data");
}

float Sample(const TestTerrain& terrain, int x, int y)
{
    // Clamping makes any address past an edge read the border sample. The bilinear taps at the
    // last column and the central differences for normals at the edges depend on this.
    x = std::clamp(x, 0, terrain.resolution - 1);
    y = std::clamp(y, 0, terrain.resolution - 1);
    return terrain.heights[static_cast<size_t>(y) * terrain.resolution + x];
}

Vector3f Scale(const TestTerrain& terrain)
{
    // The floor of 1 avoids dividing by zero before Init sets the resolution. Example: resolution
    // 65 and size.x 100 give 100 / 64 = 1.5625 per cell. y stays the full height because samples
    // run 0..1.
    const float cells = static_cast<float>(std::max(terrain.resolution - 1, 1));
    return Vector3f(terrain.size.x / cells, terrain.size.y, terrain.size.z / cells);
}

int LevelStep(int level)
{
    return 1 << level;
}

// Heightmap cells per side of a node at the level.
int NodeCells(const TestTerrain& terrain, int level)
{
    return (terrain.patchSize - 1) * LevelStep(level);
}

void CheckNode(const TestTerrain& terrain, int x, int y, int level)
{
    // Example with levels 2: level 0 has 4 nodes a side, level 2 has 1. A level outside 0..levels
    // gives 0, so every address at it raises.
    const int perSide = level >= 0 && level <= terrain.levels ? 1 << (terrain.levels - level) : 0;
    if (x < 0 || y < 0 || x >= perSide || y >= perSide)
        RaiseOutOfRangeException("no terrain node at that address");
}

// The largest height difference, in world units, between the samples a node covers and the
// surface its patch draws (samples every 2^level, bilinear between them).
float ComputeError(const TestTerrain& terrain, int x, int y, int level)
{
    const int step = LevelStep(level);
    const int cells = NodeCells(terrain, level);
    const int x0 = x * cells;
    const int y0 = y * cells;
    float error = 0.0f;
    for (int sy = 0; sy <= cells; ++sy)
    {
        for (int sx = 0; sx <= cells; ++sx)
        {
            // cx and cy snap the sample down to the patch's coarse grid. Example at level 1 (step
            // 2): sx 3 gives cx 2 and fx 0.5, halfway between samples 2 and 4. Samples on the
            // grid, and every sample at level 0, add no error.
            const int cx = sx / step * step;
            const int cy = sy / step * step;
            const float fx = static_cast<float>(sx - cx) / step;
            const float fy = static_cast<float>(sy - cy) / step;
            const float h00 = Sample(terrain, x0 + cx, y0 + cy);
            const float h10 = Sample(terrain, x0 + cx + step, y0 + cy);
            const float h01 = Sample(terrain, x0 + cx, y0 + cy + step);
            const float h11 = Sample(terrain, x0 + cx + step, y0 + cy + step);
            const float drawn = (h00 * (1 - fx) + h10 * fx) * (1 - fy) + (h01 * (1 - fx) + h11 * fx) * fy;
            error = std::max(error, std::fabs(drawn - Sample(terrain, x0 + sx, y0 + sy)));
        }
    }
    // Heights are 0..1, so multiplying by size.y turns the difference into world units.
    return error * terrain.size.y;
}

// x and z are local to the node's corner (i * step cells from it), while the height is the
// absolute sample height scaled to world units.
Vector3f PatchVertex(const TestTerrain& terrain, int sampleX, int sampleY, int i, int j, int step)
{
    const Vector3f scale = Scale(terrain);
    return Vector3f(static_cast<float>(i * step) * scale.x, Sample(terrain, sampleX, sampleY) * scale.y,
                    static_cast<float>(j * step) * scale.z);
}

// Keeps an array by a strong handle in place of the one held before.
void HoldArray(uint32_t& handle, MonoArray* array)
{
    // The old handle is freed before the new one is taken. A null array just drops the held one
    // and leaves 0, which means none.
    if (handle != 0)
        mono_gchandle_free(handle);
    handle = array != nullptr ? mono_gchandle_new(reinterpret_cast<MonoObject*>(array), false) : 0;
}

MonoArray* HeldArray(uint32_t handle)
{
    return handle != 0 ? reinterpret_cast<MonoArray*>(mono_gchandle_get_target(handle)) : nullptr;
}

void SetStrip(Mesh& mesh, MonoArray* indices)
{
    // An empty index array passes a null pointer rather than the address of an element that does
    // not exist.
    const int count = mono_array_length_safe(indices);
    mesh.SetTriangles(count > 0 ? mono_array_addr(indices, uint16_t, 0) : nullptr, static_cast<unsigned>(count), 0,
                      true);
}
} // namespace

void TerrainService_Create(MonoObject* self)
{
    // Create must come before any other call with this object, since Find only knows objects
    // registered here. The handle is strong, not weak.
    auto terrain = std::make_unique<TestTerrain>();
    terrain->handle = mono_gchandle_new(self, false);
    gTerrains.push_back(std::move(terrain));
}

void TerrainService_Init(MonoObject* self, int32_t width, int32_t height, int32_t patchSize)
{
    TestTerrain& terrain = Find(self);
    // The heightmap must be square, the patch size odd and at least 5, and the cells must split
    // evenly into patches. Example: width 65 and patch size 17 give 64 % 16 = 0, so 4 patches a
    // side.
    if (width != height || patchSize < 5 || patchSize % 2 == 0 || (width - 1) % (patchSize - 1) != 0)
        RaiseMonoException("the test terrain wants a square heightmap of (patch size - 1) * 2^levels + 1");
    const int patches = (width - 1) / (patchSize - 1);
    // n & (n - 1) is zero for 1, 2, 4, 8 and so on; 3 patches gives 3 & 2 = 2 and raises.
    if ((patches & (patches - 1)) != 0)
        RaiseMonoException("the test terrain wants a power of two patches a side");
    terrain.resolution = width;
    terrain.patchSize = patchSize;
    terrain.levels = 0;
    // levels becomes log2 of the patch count: 4 patches give 2 levels.
    while ((1 << terrain.levels) < patches)
        ++terrain.levels;
    terrain.heights.assign(static_cast<size_t>(width) * width, 0.0f);
    for (int y = 0; y < width; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const float u = static_cast<float>(x) / static_cast<float>(width - 1);
            const float v = static_cast<float>(y) / static_cast<float>(width - 1);
            const float pi = 3.1415927f;
            // sin over 0..pi is zero on every edge and at least zero inside, so the swell rises
            // from 0 at the borders to 0.25 at the centre.
            const float swell = 0.25f * std::sin(u * pi) * std::sin(v * pi);
            // The same profile along the left and right sides, so terrains side by side meet.
            const float ridge = 0.1f * std::sin(4.0f * pi * v) * std::cos(2.0f * pi * u);
            const float ripple = 0.03f * std::sin(6.0f * pi * u) * std::sin(6.0f * pi * v);
            // The result stays within 0..1: at most 0.5 + 0.25 + 0.1 + 0.03 = 0.88 and at least
            // 0.5 - 0.1 - 0.03 = 0.37.
            terrain.heights[static_cast<size_t>(y) * width + x] = 0.5f + swell + ridge + ripple;
        }
    }
    // Error values set for the old heights no longer apply after the heights are replaced.
    terrain.errors.clear();
}

int32_t TerrainService_GetHeightmapWidth(MonoObject* self)
{
    return Find(self).resolution;
}

int32_t TerrainService_GetHeightmapHeight(MonoObject* self)
{
    return Find(self).resolution;
}

int32_t TerrainService_GetHeightmapPatchSize(MonoObject* self)
{
    return Find(self).patchSize;
}

int32_t TerrainService_GetMipLevels(MonoObject* self)
{
    return Find(self).levels;
}

// Sums 4^(levels - level) over every level. Example with levels 2: 16 + 4 + 1 = 21 patches.
int32_t TerrainService_GetTotalPatchCount(MonoObject* self)
{
    const TestTerrain& terrain = Find(self);
    int count = 0;
    for (int level = 0; level <= terrain.levels; ++level)
        count += 1 << (2 * (terrain.levels - level));
    return count;
}

Vector3f TerrainService_GetSize(MonoObject* self)
{
    return Find(self).size;
}

// Nothing derived from the size is cached, so the scale, heights, bounds and computed errors all
// follow the new size at their next read.
void TerrainService_SetSize(MonoObject* self, Vector3f value)
{
    Find(self).size = value;
}

Vector3f TerrainService_GetHeightmapScale(MonoObject* self)
{
    return Scale(Find(self));
}

// The address is clamped into the heightmap by Sample, not checked.
float TerrainService_GetHeight(MonoObject* self, int32_t x, int32_t y)
{
    const TestTerrain& terrain = Find(self);
    return Sample(terrain, x, y) * terrain.size.y;
}

// The height in world units at (u, v) in 0..1 over the terrain, bilinear between samples.
float TerrainService_GetInterpolatedHeight(MonoObject* self, float u, float v)
{
    const TestTerrain& terrain = Find(self);
    const float cells = static_cast<float>(terrain.resolution - 1);
    // Example at resolution 65: u 0.5 gives x 32 and fx 0, exactly one sample. At u 1, x0 is 64,
    // and the x0 + 1 tap clamps back to 64.
    const float x = std::clamp(u, 0.0f, 1.0f) * cells;
    const float y = std::clamp(v, 0.0f, 1.0f) * cells;
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const float low = Sample(terrain, x0, y0) * (1 - fx) + Sample(terrain, x0 + 1, y0) * fx;
    const float high = Sample(terrain, x0, y0 + 1) * (1 - fx) + Sample(terrain, x0 + 1, y0 + 1) * fx;
    return (low * (1 - fy) + high * fy) * terrain.size.y;
}

void TerrainService_AddUser(MonoObject* self, Reference<Tavik::GameObject> user)
{
    TestTerrain& terrain = Find(self);
    const int32_t id = user.GetReference()->GetInstanceID();
    // A game object added twice is stored once.
    if (std::find(terrain.users.begin(), terrain.users.end(), id) == terrain.users.end())
        terrain.users.push_back(id);
}

void TerrainService_RemoveUser(MonoObject* self, Reference<Tavik::GameObject> user)
{
    TestTerrain& terrain = Find(self);
    // Removing an ID that was never added changes nothing.
    std::erase(terrain.users, user.GetInstanceID());
}

// Heights here change at once: no patch waits for a delayed level-of-detail update.
MonoArray* TerrainService_ComputeDelayedLod(MonoObject* self)
{
    Find(self);
    // The lookup validates the data, and the empty int array says there are no patches to update.
    return mono_array_new(mono_domain_get(), mono_get_int32_class(), 0);
}

// The base map is a texture tests hand over; there is nothing to blend again.
void TerrainService_RecalculateBaseMapIfDirty(MonoObject* self)
{
    // Only validates the data.
    Find(self);
}

// Tree positions are kept as they are written; heights are not re-read.
void TerrainService_RecalculateTreePositions(MonoObject* self)
{
    // Only validates the data.
    Find(self);
}

void TerrainService_ResetDirtyDetails(MonoObject* self)
{
    // Clears the dirty flag of every known patch and keeps its empty flag.
    for (auto& [patch, state] : Find(self).detailStates)
        state.second = false;
}

int32_t TerrainService_GetPatchCount(MonoObject* self)
{
    return Find(self).detailPatches;
}

std::pair<bool, bool> DetailState(const TestTerrain& terrain, int x, int y)
{
    const auto found = terrain.detailStates.find({x, y});
    // Unknown patches read as (false, false), matching the default of detailStates.
    return found != terrain.detailStates.end() ? found->second : std::pair<bool, bool>(false, false);
}

MonoBoolean TerrainService_IsPatchEmpty(MonoObject* self, int32_t x, int32_t y)
{
    return DetailState(Find(self), x, y).first;
}

MonoBoolean TerrainService_IsPatchDirty(MonoObject* self, int32_t x, int32_t y)
{
    return DetailState(Find(self), x, y).second;
}

void TerrainService_UpdateDetailPrototypesIfDirty(MonoObject* self)
{
    Find(self);
}

MonoObject* TerrainService_GetPlantAtlasTexture(MonoObject* self)
{
    return ObjectToMonoObjectImpl(Find(self).plantAtlas);
}

float TerrainService_GetWavingGrassStrength(MonoObject* self)
{
    return Find(self).wavingStrength;
}

void TerrainService_SetWavingGrassStrength(MonoObject* self, float value)
{
    Find(self).wavingStrength = value;
}

float TerrainService_GetWavingGrassAmount(MonoObject* self)
{
    return Find(self).wavingAmount;
}

void TerrainService_SetWavingGrassAmount(MonoObject* self, float value)
{
    Find(self).wavingAmount = value;
}

float TerrainService_GetWavingGrassSpeed(MonoObject* self)
{
    return Find(self).wavingSpeed;
}

void TerrainService_SetWavingGrassSpeed(MonoObject* self, float value)
{
    Find(self).wavingSpeed = value;
}

// The test terrain's details are all grass (mode 2): one upright white quad, a unit wide, at the centre
// of the patch and its ground height, in terrain space. Other modes have nothing to draw.
MonoObject* TerrainService_GenerateDetailMesh(MonoObject* self, int32_t x, int32_t y, const Vector3f& size,
                                              MonoBoolean lit, int32_t renderMode)
{
    const TestTerrain& terrain = Find(self);
    // Out-of-range modes raise before any count changes. Valid modes are counted before the grass
    // check, so the counts include calls that return no mesh.
    if (renderMode < 0 || renderMode > 2)
        RaiseOutOfRangeException("no detail render mode " + std::to_string(renderMode));
    ++gDetailMeshesMade[renderMode];
    if (renderMode != 2)
        return nullptr;
    // The floor of 1 avoids dividing by zero before NativeTerrain_SetDetailPatches runs.
    const float patches = static_cast<float>(std::max(terrain.detailPatches, 1));
    // Example with 4 patches and size.x 100: patch x 1 has its centre at 1.5 * 25 = 37.5, so the
    // quad spans 37 to 38.
    const float centre = (static_cast<float>(x) + 0.5f) * size.x / patches;
    const float x0 = centre - 0.5f;
    const float x1 = centre + 0.5f;
    const float z = (static_cast<float>(y) + 0.5f) * size.z / patches;
    const int cells = terrain.resolution - 1;
    // The ground is the sample nearest below the patch centre. Example at resolution 65 with 4
    // patches: x 1 reads sample 1.5 / 4 * 64 = 24.
    const float ground = Sample(terrain, static_cast<int>((static_cast<float>(x) + 0.5f) / patches * cells),
                                static_cast<int>((static_cast<float>(y) + 0.5f) / patches * cells)) * size.y;
    const Vector3f vertices[] = {Vector3f(x0, ground, z), Vector3f(x1, ground, z), Vector3f(x1, ground + 1.0f, z),
                                 Vector3f(x0, ground + 1.0f, z)};
    // Two triangles, (0, 1, 2) and (0, 2, 3), cover the quad from its bottom edge to its top edge.
    const uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
    auto* mesh = new Mesh(kCreateObjectDefault);
    const ColorRGBAf white[] = {ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1),
                                ColorRGBAf(1, 1, 1, 1)};
    mesh->SetVertices(vertices, 4);
    mesh->SetColors(white, 4);
    mesh->SetTriangles(triangles, 6, 0, false);
    mesh->RecalculateBounds();
    (void)lit;
    return ObjectToMonoObjectImpl(mesh);
}

// Heights 0..1, row by row from (xBase, yBase); the managed side has checked the rectangle.
void TerrainService_SetHeights(MonoObject* self, int32_t xBase, int32_t yBase, int32_t width, int32_t height,
                               MonoArray* heights)
{
    TestTerrain& terrain = Find(self);
    // The array is row-major: element row * width + column goes to sample (xBase + column, yBase +
    // row).
    if (mono_array_length_safe(heights) != width * height)
        RaiseMonoException("the heights do not fill the rectangle");
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            terrain.heights[static_cast<size_t>(yBase + row) * terrain.resolution + xBase + column] =
                mono_array_get(heights, float, row * width + column);
}

float TerrainService_GetMaximumHeightError(MonoObject* self, int32_t x, int32_t y, int32_t level)
{
    TestTerrain& terrain = Find(self);
    CheckNode(terrain, x, y, level);
    const auto found = terrain.errors.find({x, y, level});
    // A stored value wins. Otherwise the error is computed again on every call, not cached.
    return found != terrain.errors.end() ? found->second : ComputeError(terrain, x, y, level);
}

AABB TerrainService_GetBounds(MonoObject* self, int32_t x, int32_t y, int32_t level)
{
    const TestTerrain& terrain = Find(self);
    CheckNode(terrain, x, y, level);
    const int cells = NodeCells(terrain, level);
    // These start values assume samples within 0..1; the loops then narrow them to the node's true
    // range.
    float low = 1.0f;
    float high = 0.0f;
    for (int sy = y * cells; sy <= (y + 1) * cells; ++sy)
    {
        for (int sx = x * cells; sx <= (x + 1) * cells; ++sx)
        {
            low = std::min(low, Sample(terrain, sx, sy));
            high = std::max(high, Sample(terrain, sx, sy));
        }
    }
    const Vector3f scale = Scale(terrain);
    const Vector3f minimum(static_cast<float>(x * cells) * scale.x, low * scale.y, static_cast<float>(y * cells) * scale.z);
    const Vector3f maximum(static_cast<float>((x + 1) * cells) * scale.x, high * scale.y,
                           static_cast<float>((y + 1) * cells) * scale.z);
    // AABB takes a centre and half extents, so both come from the corner points.
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

void TerrainService_UpdatePatchMesh(MonoObject* self, Reference<Mesh> mesh, int32_t x, int32_t y, int32_t level,
                                    MonoBoolean lit, MonoArray* indices)
{
    const TestTerrain& terrain = Find(self);
    CheckNode(terrain, x, y, level);
    Mesh& target = *mesh.GetReference();
    const int n = terrain.patchSize;
    const int step = LevelStep(level);
    const int x0 = x * NodeCells(terrain, level);
    const int y0 = y * NodeCells(terrain, level);
    const float cells = static_cast<float>(terrain.resolution - 1);
    // n * n vertices, one per patch sample, at every step-th heightmap sample from the node
    // corner.
    std::vector<Vector3f> vertices(static_cast<size_t>(n) * n);
    std::vector<Vector3f> normals(vertices.size());
    std::vector<Vector2f> uv(vertices.size());
    const Vector3f scale = Scale(terrain);
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < n; ++j)
        {
            const int sx = x0 + i * step;
            const int sy = y0 + j * step;
            const size_t index = static_cast<size_t>(i) * n + j;
            vertices[index] = PatchVertex(terrain, sx, sy, i, j, step);
            // Central differences in world units. At an edge, clamping makes one tap the centre
            // sample itself, which halves the slope there.
            const float dx = (Sample(terrain, sx + 1, sy) - Sample(terrain, sx - 1, sy)) * scale.y / (2.0f * scale.x);
            const float dz = (Sample(terrain, sx, sy + 1) - Sample(terrain, sx, sy - 1)) * scale.y / (2.0f * scale.z);
            normals[index] = NormalizeSafe(Vector3f(-dx, 1.0f, -dz));
            // UVs run 0..1 over the whole terrain, not per patch.
            uv[index] = Vector2f(static_cast<float>(sx) / cells, static_cast<float>(sy) / cells);
        }
    }
    target.SetVertices(vertices.data(), static_cast<unsigned>(vertices.size()));
    target.SetUV(uv.data(), static_cast<int>(uv.size()));
    // Normals are written only for lit patches; unlit ones keep whatever normals the mesh already
    // had.
    if (lit != 0)
        target.SetNormals(normals.data(), static_cast<int>(normals.size()));
    // A null index array keeps the mesh's current triangles.
    if (indices != nullptr)
        SetStrip(target, indices);
    // Records only the most recent call, across all terrains.
    gLastLit = lit != 0;
    ++gPatchMeshUpdates;
}

// Needs no terrain data: only the mesh's indices change, and gIndexUpdates counts the calls.
void TerrainService_UpdatePatchIndicesFast(Reference<Mesh> mesh, MonoArray* indices)
{
    SetStrip(*mesh.GetReference(), indices);
    ++gIndexUpdates;
}

int32_t TerrainService_GetAlphamapLayers(MonoObject* self)
{
    return Find(self).alphamapLayers;
}

int32_t TerrainService_GetAlphamapTextureCount(MonoObject* self)
{
    return static_cast<int32_t>(Find(self).alphamaps.size());
}

MonoObject* TerrainService_GetAlphamapTexture(MonoObject* self, int32_t index)
{
    const TestTerrain& terrain = Find(self);
    // Raises for an index outside the list set by NativeTerrain_SetAlphamaps.
    if (index < 0 || index >= static_cast<int>(terrain.alphamaps.size()))
        RaiseOutOfRangeException("no alphamap texture of that index");
    return ObjectToMonoObjectImpl(terrain.alphamaps[static_cast<size_t>(index)]);
}

MonoArray* TerrainService_GetSplatPrototypes(MonoObject* self)
{
    return HeldArray(Find(self).splatPrototypes);
}

void TerrainService_SetSplatPrototypes(MonoObject* self, MonoArray* value)
{
    HoldArray(Find(self).splatPrototypes, value);
}

// Tree instances cross by value: the service keeps its own copy and hands out copies.
MonoArray* TerrainService_GetTreeInstances(MonoObject* self)
{
    TestTerrain& terrain = Find(self);
    // The empty TreeInstance array is made on the first read, so later reads find a held array.
    if (terrain.treeInstances == 0)
    {
        MonoClass* klass = mono_class_from_name(GetEngineImage(), "TavikEngine", "TreeInstance");
        HoldArray(terrain.treeInstances, mono_array_new(mono_domain_get(), klass, 0));
    }
    // Each read hands out a fresh clone, so a caller's edits do not reach the stored copy.
    return mono_array_clone(HeldArray(terrain.treeInstances));
}

void TerrainService_SetTreeInstances(MonoObject* self, MonoArray* value)
{
    // Null raises before the terrain lookup.
    if (value == nullptr)
        RaiseNullException("");
    // The stored array is a clone of the input, so later edits to the caller's array are not seen.
    // Each write is counted.
    HoldArray(Find(self).treeInstances, mono_array_clone(value));
    ++gTreeInstanceWrites;
}

MonoArray* TerrainService_GetTreePrototypes(MonoObject* self)
{
    TestTerrain& terrain = Find(self);
    if (terrain.treePrototypes == 0)
    {
        MonoClass* klass = mono_class_from_name(GetEngineImage(), "TavikEngine", "TreePrototype");
        HoldArray(terrain.treePrototypes, mono_array_new(mono_domain_get(), klass, 0));
    }
    // Unlike tree instances, the same held array is returned each time, not a clone.
    return HeldArray(terrain.treePrototypes);
}

void TerrainService_SetTreePrototypes(MonoObject* self, MonoArray* value)
{
    HoldArray(Find(self).treePrototypes, value);
}

MonoObject* TerrainService_GetBaseMap(MonoObject* self)
{
    return ObjectToMonoObjectImpl(Find(self).baseMap);
}

MonoObject* TerrainService_GetLightmap(MonoObject* self)
{
    return ObjectToMonoObjectImpl(Find(self).lightmap);
}

void TerrainService_SetLightmap(MonoObject* self, Reference<Texture2D> value)
{
    Find(self).lightmap = value.GetOptionalReference();
}

void NativeTerrain_SetAlphamaps(MonoObject* data, int32_t layers, MonoArray* textures)
{
    TestTerrain& terrain = Find(data);
    // The layer count is stored as given, separate from the number of textures.
    terrain.alphamapLayers = layers;
    // The texture list is replaced whole, not merged.
    terrain.alphamaps.clear();
    for (int i = 0; i < mono_array_length_safe(textures); ++i)
        terrain.alphamaps.emplace_back(Reference<Texture2D>(mono_array_get(textures, MonoObject*, i)).GetReference());
}

void NativeTerrain_SetBaseMap(MonoObject* data, Reference<Texture2D> baseMap)
{
    Find(data).baseMap = baseMap.GetOptionalReference();
}

void NativeTerrain_SetError(MonoObject* data, int32_t x, int32_t y, int32_t level, float error)
{
    TestTerrain& terrain = Find(data);
    CheckNode(terrain, x, y, level);
    // The address is checked first, so an error can only be stored for a node that exists; it
    // overrides the computed value.
    terrain.errors[{x, y, level}] = error;
}

int32_t NativeTerrain_PatchMeshUpdates()
{
    return gPatchMeshUpdates;
}

int32_t NativeTerrain_IndexUpdates()
{
    return gIndexUpdates;
}

void NativeTerrain_ResetCounts()
{
    gPatchMeshUpdates = 0;
    gIndexUpdates = 0;
    gTreeInstanceWrites = 0;
    // gLastLit is left as it is.
    std::fill(std::begin(gDetailMeshesMade), std::end(gDetailMeshesMade), 0);
}

void NativeTerrain_SetDetailPatches(MonoObject* data, int32_t patchCount, Reference<Texture2D> atlas)
{
    TestTerrain& terrain = Find(data);
    terrain.detailPatches = patchCount;
    terrain.plantAtlas = atlas.GetOptionalReference();
    // A new patch layout drops every patch state set before.
    terrain.detailStates.clear();
}

void NativeTerrain_SetDetailPatchState(MonoObject* data, int32_t x, int32_t y, MonoBoolean empty, MonoBoolean dirty)
{
    // Adds the state for a new patch or overwrites the patch's old one.
    Find(data).detailStates[{x, y}] = {empty != 0, dirty != 0};
}

int32_t NativeTerrain_DetailMeshesMade(int32_t mode)
{
    // A mode outside 0..2 reads 0 rather than raising.
    return mode >= 0 && mode < 3 ? gDetailMeshesMade[mode] : 0;
}

int32_t NativeTerrain_TreeInstanceWrites()
{
    return gTreeInstanceWrites;
}

int32_t NativeTerrain_UserCount(MonoObject* data)
{
    return static_cast<int32_t>(Find(data).users.size());
}

MonoBoolean NativeTerrain_LastLit()
{
    return gLastLit;
}
