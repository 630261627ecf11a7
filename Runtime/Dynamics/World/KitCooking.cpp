/*
 * Turns caller-supplied point and triangle arrays into a tagged, versioned byte format, and that
 * format back into Bullet-backed kit meshes. Cooking checks counts, strides, finite coordinates
 * and index ranges, hulls convex input, and writes a header, counts and packed arrays through a
 * MemoryStream. Creation reads the same layout back, checks every value again, and builds the
 * runtime data: volume and a margin-shrunk hull for convex meshes, a BVH shape with internal-edge
 * info for triangle meshes. The Release methods delete a mesh once its reference count reaches
 * zero, and the free functions below retain and inspect meshes.
 */
#include "Runtime/Dynamics/World/KitCooking.h"

#include "Runtime/Dynamics/World/KitMeshes.h"

#include "Runtime/Dynamics/World/MemoryStream.h"

#include <LinearMath/btConvexHullComputer.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kConvexTag = 0x58564E43;   // "CNVX"
constexpr uint32_t kTriangleTag = 0x49525443; // "CTRI"
constexpr uint32_t kFormatVersion = 1;
constexpr uint32_t kFlipNormalsFlag = 1;
constexpr float kHullMargin = 0.04f;
constexpr float kThinHullMargin = 0.001f;
// No sane collision mesh comes near this; it keeps sizes far from 32-bit overflow.
constexpr uint32_t kMaxCount = 1U << 24;

// Copies the first 12 bytes (three floats) of each stride into a tightly packed array, so any
// stride of at least 12 works; any NaN or infinite coordinate rejects the whole mesh.
bool ReadPoints(const CollisionMeshDescription& description, std::vector<float>& points)
{
    if (description.points == nullptr || description.pointCount == 0 || description.pointCount > kMaxCount ||
        description.pointStrideBytes < 12)
        return false;
    points.resize(size_t{description.pointCount} * 3);
    const auto* base = static_cast<const uint8_t*>(description.points);
    for (uint32_t i = 0; i < description.pointCount; ++i)
    {
        std::memcpy(&points[size_t{i} * 3], base + size_t{i} * description.pointStrideBytes, 12);
        for (int axis = 0; axis < 3; ++axis)
            if (!std::isfinite(points[size_t{i} * 3 + axis]))
                return false;
    }
    return true;
}

// Each triangle is three 32-bit indices at the start of its stride; an index equal to or above
// pointCount rejects the mesh.
bool ReadTriangles(const CollisionMeshDescription& description, std::vector<uint32_t>& indices)
{
    if (description.triangles == nullptr || description.triangleCount == 0 ||
        description.triangleCount > kMaxCount || description.triangleStrideBytes < 12)
        return false;
    indices.resize(size_t{description.triangleCount} * 3);
    const auto* base = static_cast<const uint8_t*>(description.triangles);
    for (uint32_t i = 0; i < description.triangleCount; ++i)
    {
        uint32_t* corners = &indices[size_t{i} * 3];
        std::memcpy(corners, base + size_t{i} * description.triangleStrideBytes, 12);
        for (int c = 0; c < 3; ++c)
            if (corners[c] >= description.pointCount)
                return false;
        // Swapping the last two corners reverses the winding and with it the face normal: (0,1,2)
        // becomes (0,2,1).
        if ((description.flags & kFlipNormalsFlag) != 0)
            std::swap(corners[1], corners[2]);
    }
    return true;
}

// Sum of the tetrahedra from the origin over the hull's faces, fanned from each face's first corner.
float HullVolume(const std::vector<btVector3>& points)
{
    btConvexHullComputer hull;
    // compute returns a negative value when no hull can be built, which counts as zero volume.
    if (hull.compute(&points[0].x(), sizeof(btVector3), static_cast<int>(points.size()), 0, 0) < 0)
        return 0.0f;
    float sixTimes = 0.0f;
    for (int face = 0; face < hull.faces.size(); ++face)
    {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[face]];
        const btVector3& corner = hull.vertices[first->getSourceVertex()];
        for (const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
             edge->getTargetVertex() != first->getSourceVertex(); edge = edge->getNextEdgeOfFace())
            sixTimes += corner.dot(hull.vertices[edge->getSourceVertex()].cross(hull.vertices[edge->getTargetVertex()]));
    }
    // For a unit cube sixTimes sums to 6 (sign set by winding), giving a volume of 1.
    return std::fabs(sixTimes) / 6.0f;
}

// Appends to out rather than replacing it, and only when every store into the stream succeeded.
bool Finish(MemoryStream& stream, std::vector<uint8_t>& out)
{
    if (stream.HasFailed())
        return false;
    out.insert(out.end(), stream.GetData(), stream.GetData() + stream.GetWritePosition());
    return true;
}

bool ReadHeader(const MemoryStream& stream, uint32_t tag)
{
    // The && short-circuits, so the version is read only after the tag matched; any other version
    // is refused.
    return stream.ReadDword() == tag && stream.ReadDword() == kFormatVersion;
}

// Reads count floats; false when the stream ends first or a value is not finite.
bool ReadFloats(const MemoryStream& stream, std::vector<float>& values, uint32_t count)
{
    // The largest legal request is three floats per point at kMaxCount points.
    if (count > kMaxCount * 3)
        return false;
    values.resize(count);
    if (count == 0)
        return true;
    const uint32_t before = stream.GetReadPosition();
    stream.ReadBuffer(values.data(), count * 4);
    if (stream.GetReadPosition() == before)
        return false;
    for (const float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

struct KitCookingServices final : PhysicsCookingServices
{
    bool CookConvexMesh(const CollisionMeshDescription& description, std::vector<uint8_t>& out) override
    {
        std::vector<float> points;
        if (!ReadPoints(description, points))
            return false;
        btConvexHullComputer hull;
        // Duplicate, collinear or coincident input can collapse to fewer than three hull vertices,
        // which is refused.
        if (hull.compute(points.data(), 12, static_cast<int>(description.pointCount), 0, 0) < 0 ||
            hull.vertices.size() < 3)
            return false;
        MemoryStream stream(nullptr, 0);
        // Only the hull's vertices are stored; faces are rebuilt from them at creation.
        stream.StoreDword(kConvexTag).StoreDword(kFormatVersion).StoreDword(static_cast<uint32_t>(hull.vertices.size()));
        for (int i = 0; i < hull.vertices.size(); ++i)
            stream.StoreFloat(hull.vertices[i].x()).StoreFloat(hull.vertices[i].y()).StoreFloat(hull.vertices[i].z());
        return Finish(stream, out);
    }

    bool CookTriangleMesh(const CollisionMeshDescription& description, std::vector<uint8_t>& out) override
    {
        std::vector<float> points;
        std::vector<uint32_t> indices;
        if (!ReadPoints(description, points) || !ReadTriangles(description, indices))
            return false;
        MemoryStream stream(nullptr, 0);
        stream.StoreDword(kTriangleTag).StoreDword(kFormatVersion).StoreDword(description.pointCount);
        // At kMaxCount points this is 12 × 2^24 bytes, about 201 MB, well inside the uint32_t
        // size.
        stream.StoreBuffer(points.data(), static_cast<uint32_t>(points.size() * 4));
        // Triangle order is kept: a hit's face index is the collision triangle.
        stream.StoreDword(description.triangleCount);
        stream.StoreBuffer(indices.data(), static_cast<uint32_t>(indices.size() * 4));
        return Finish(stream, out);
    }

    NxConvexMesh* CreateConvexMesh(const std::vector<uint8_t>& cooked) override
    {
        // MemoryStream takes a 32-bit size, so larger blobs are refused before the cast.
        if (cooked.size() > UINT32_MAX)
            return nullptr;
        MemoryStream stream(const_cast<uint8_t*>(cooked.data()), static_cast<uint32_t>(cooked.size()));
        std::vector<float> values;
        if (!ReadHeader(stream, kConvexTag))
            return nullptr;
        const uint32_t count = stream.ReadDword();
        // count * 3 is at most 3 × 2^24, so it cannot wrap.
        if (count < 3 || count > kMaxCount || !ReadFloats(stream, values, count * 3))
            return nullptr;
        auto mesh = std::make_unique<NxConvexMesh>();
        for (uint32_t i = 0; i < count; ++i)
            mesh->points.emplace_back(values[i * 3], values[i * 3 + 1], values[i * 3 + 2]);
        mesh->volume = HullVolume(mesh->points);
        // Bullet rounds a hull by its margin outwards: its faces move in by as much, so that the
        // rounded hull keeps the cooked surface (a thin hull moves in less and keeps a thin margin).
        btConvexHullComputer shrunk;
        // Bullet's compute moves each face inwards by the margin and returns the shrink it
        // applied, which is clamped to a quarter of the hull's inner radius (0.25f), or a negative
        // value on failure.
        const float shrink = shrunk.compute(&mesh->points[0].x(), sizeof(btVector3), static_cast<int>(count),
                                            kHullMargin, 0.25f);
        // Example: a slab 0.1 thick has inner radius 0.05, so the shrink is at most 0.0125 and is
        // kept as the margin; a slab 0.002 thick gets at most 0.00025, below kThinHullMargin, and
        // keeps its cooked points with the thin margin.
        if (shrink > kThinHullMargin && shrunk.vertices.size() >= 4)
        {
            mesh->collisionPoints.assign(&shrunk.vertices[0], &shrunk.vertices[0] + shrunk.vertices.size());
            mesh->margin = shrink;
        }
        else
        {
            mesh->collisionPoints = mesh->points;
            mesh->margin = kThinHullMargin;
        }
        return mesh.release();
    }

    NxTriangleMesh* CreateTriangleMesh(const std::vector<uint8_t>& cooked) override
    {
        if (cooked.size() > UINT32_MAX)
            return nullptr;
        MemoryStream stream(const_cast<uint8_t*>(cooked.data()), static_cast<uint32_t>(cooked.size()));
        if (!ReadHeader(stream, kTriangleTag))
            return nullptr;
        auto mesh = std::make_unique<NxTriangleMesh>();
        const uint32_t pointCount = stream.ReadDword();
        if (pointCount == 0 || pointCount > kMaxCount || !ReadFloats(stream, mesh->points, pointCount * 3))
            return nullptr;
        const uint32_t triangleCount = stream.ReadDword();
        if (triangleCount == 0 || triangleCount > kMaxCount)
            return nullptr;
        mesh->indices.resize(size_t{triangleCount} * 3);
        const uint32_t before = stream.GetReadPosition();
        // triangleCount is at most 2^24, so triangleCount * 12 fits in 32 bits.
        stream.ReadBuffer(mesh->indices.data(), triangleCount * 12);
        if (stream.GetReadPosition() == before)
            return nullptr;
        // Indices are checked as signed ints, so a stored value above INT_MAX turns negative and
        // is refused like one past pointCount.
        for (const int index : mesh->indices)
            if (index < 0 || static_cast<uint32_t>(index) >= pointCount)
                return nullptr;
        // Bullet's vertex array points into mesh->indices and mesh->points without copying them,
        // so neither vector may be resized while the mesh lives.
        mesh->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(triangleCount), mesh->indices.data(), 12, static_cast<int>(pointCount),
            mesh->points.data(), 12);
        mesh->shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
        mesh->edges = std::make_unique<btTriangleInfoMap>();
        // Fills the mesh's triangle info map with data on the edges between triangles, so that
        // contacts can be adjusted where a body slides across a shared edge.
        btGenerateInternalEdgeInfo(mesh->shape.get(), mesh->edges.get());
        return mesh.release();
    }

    void ReleaseConvexMesh(NxConvexMesh& mesh) override
    {
        // Every Retain must be matched by a Release; the last Release deletes the mesh that Create
        // allocated.
        if (--mesh.references == 0)
            delete &mesh;
    }

    void ReleaseTriangleMesh(NxTriangleMesh& mesh) override
    {
        if (--mesh.references == 0)
            delete &mesh;
    }
};

// One shared instance holds no per-call state and is what GetKitCookingServices hands out.
KitCookingServices gKitCooking;
} // namespace

PhysicsCookingServices& GetKitCookingServices()
{
    return gKitCooking;
}

void RetainConvexMesh(NxConvexMesh& mesh)
{
    ++mesh.references;
}

void RetainTriangleMesh(NxTriangleMesh& mesh)
{
    ++mesh.references;
}

int GetReferenceCount(const NxConvexMesh& mesh)
{
    return mesh.references;
}

int GetReferenceCount(const NxTriangleMesh& mesh)
{
    return mesh.references;
}

int GetHullPointCount(const NxConvexMesh& mesh)
{
    // Counts the cooked hull corners, not the shrunk collision corners.
    return static_cast<int>(mesh.points.size());
}

int GetTriangleCount(const NxTriangleMesh& mesh)
{
    return static_cast<int>(mesh.indices.size() / 3);
}

// index must lie in 0 to GetTriangleCount() - 1.
void GetTriangle(const NxTriangleMesh& mesh, int index, uint32_t corners[3])
{
    for (int c = 0; c < 3; ++c)
        corners[c] = static_cast<uint32_t>(mesh.indices[static_cast<size_t>(index) * 3 + c]);
}
