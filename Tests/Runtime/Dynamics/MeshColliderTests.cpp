/*
 * Checks how mesh colliders in a physics test world turn meshes into kit shapes. It covers when a
 * cooked triangle surface is shared or cooked again for a scale, when bad data or scales are
 * refused, and when flag changes rebuild the shape. The fixture helpers build a mesh from points
 * and 16-bit indices, put it on a game object's MeshCollider, and read the shape's surface and
 * world width back from the kit scene. Reference counts taken with RetainTriangleMesh are always
 * given back with ReleaseTriangleMesh, and each test destroys the meshes it produces.
 */
#include "Runtime/Dynamics/World/KitCooking.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Tests/Runtime/Dynamics/PhysicsTestWorld.h"
#include "Tests/Runtime/Serialize/TransferFunctions/StreamHelpers.h"
#include "Tests/Support/CaptureOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using Tavik::GameObject;

class MeshColliderTest : public PhysicsTestWorld
{
protected:
    // Produces a mesh that the caller must later pass to DestroyObject. A rejected triangle list
    // fails the test through EXPECT_TRUE, but the mesh is still returned. Bounds are recalculated
    // after the points change, so colliders see bounds that fit the new vertices.
    Mesh& MakeMesh(const std::vector<Vector3f>& points, const std::vector<uint16_t>& triangles)
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kCreateObjectDefault));
        mesh->SetVertices(points.data(), static_cast<int>(points.size()));
        EXPECT_TRUE(mesh->SetTriangles(triangles.data(), static_cast<unsigned>(triangles.size()), 0, false));
        mesh->RecalculateBounds();
        return *mesh;
    }
    // A square of half size 1 in the XZ plane, facing up.
    Mesh& MakeSquare()
    {
        return MakeMesh({Vector3f(-1, 0, -1), Vector3f(-1, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, -1)},
                        {0, 1, 2, 0, 2, 3});
    }
    // A closed cube of half size 1.
    Mesh& MakeCube()
    {
        std::vector<Vector3f> corners;
        // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z, so i = 6 (binary 110) gives the
        // corner (-1, 1, 1).
        for (int i = 0; i < 8; ++i)
            corners.emplace_back((i & 1) != 0 ? 1.0f : -1.0f, (i & 2) != 0 ? 1.0f : -1.0f, (i & 4) != 0 ? 1.0f : -1.0f);
        // Two triangles per face, faces in the order z = -1, z = 1, y = -1, y = 1, x = -1, x = 1;
        // triangle 6 is therefore (2, 6, 3), the first on the top face, which the ray test relies
        // on.
        return MakeMesh(corners, {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    }
    // The game object is always named "Mesh", which is the name the refusal messages quote.
    // Setting the shared mesh is what builds the shape.
    MeshCollider& MakeCollider(Mesh& mesh, const Vector3f& position = Vector3f())
    {
        GameObject& object = Make("Mesh", {"MeshCollider"}, position);
        MeshCollider& collider = Get<MeshCollider>(object);
        collider.SetSharedMesh(&mesh);
        return collider;
    }
    // Comparing this pointer with the mesh's shared surface tells whether the collider uses the
    // shared surface or a copy cooked for its own scale.
    NxTriangleMesh* SurfaceOf(const MeshCollider& collider)
    {
        return kit::GetShapeTriangleMesh(Scene(), collider.GetShape());
    }
    // Takes the X extent of the shape's world bounds: the unit-half square gives about 2, and an X
    // scale of 2 gives about 4.
    float WidthOf(const MeshCollider& collider)
    {
        Vector3f min;
        Vector3f max;
        EXPECT_TRUE(kit::GetShapeWorldBounds(Scene(), collider.GetShape(), min, max));
        return max.x - min.x;
    }
};

TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshesCookedSurface)
{
    Mesh& mesh = MakeSquare();
    MeshCollider& first = MakeCollider(mesh);
    MeshCollider& second = MakeCollider(mesh, Vector3f(5, 0, 0));
    ASSERT_NE(first.GetShape(), kit::kNoId);
    EXPECT_TRUE(first.UsesSharedMesh());
    // Both colliders are unscaled, so both shapes point at the one surface the mesh holds.
    EXPECT_EQ(SurfaceOf(first), mesh.GetSharedNxMesh());
    EXPECT_EQ(SurfaceOf(second), mesh.GetSharedNxMesh());
    // The mesh's own reference and one per shape.
    EXPECT_EQ(GetReferenceCount(*mesh.GetSharedNxMesh()), 3);

    // Destroying one collider's game object drops exactly one reference, from 3 to 2, and leaves
    // the other shape on the shared surface.
    DestroyObject(&first.GetGameObject());
    ASSERT_NE(second.GetShape(), kit::kNoId);
    EXPECT_EQ(SurfaceOf(second), mesh.GetSharedNxMesh());
    EXPECT_EQ(GetReferenceCount(*mesh.GetSharedNxMesh()), 2);
    DestroyObject(&mesh);
}

TEST_F(MeshColliderTest, AScaledColliderCooksItsOwnAndReturnsToTheSharedOneAtScaleOne)
{
    Mesh& mesh = MakeSquare();
    MeshCollider& collider = MakeCollider(mesh);
    Transform& transform = *collider.QueryComponent<Transform>();
    EXPECT_NEAR(WidthOf(collider), 2.0f, 0.1f);

    // A scale other than one makes the collider cook a separate surface that is stretched to width
    // 4.
    transform.SetLocalScale(Vector3f(2, 1, 1));
    EXPECT_FALSE(collider.UsesSharedMesh());
    NxTriangleMesh* own = SurfaceOf(collider);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, mesh.GetSharedNxMesh());
    EXPECT_NEAR(WidthOf(collider), 4.0f, 0.1f);

    // A new scale cooks again.
    RetainTriangleMesh(*own);
    // The test holds an extra reference here, so a count of 1 afterwards means only the test's
    // reference is left.
    transform.SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_NE(SurfaceOf(collider), own);
    EXPECT_NEAR(WidthOf(collider), 6.0f, 0.1f);
    EXPECT_EQ(GetReferenceCount(*own), 1) << "the collider let go of its earlier surface";
    // Gives back the test's own reference so the earlier surface is freed.
    GetKitCookingServices().ReleaseTriangleMesh(*own);

    own = SurfaceOf(collider);
    RetainTriangleMesh(*own);
    // Going back to scale one drops the scaled copy in the same way and puts the shape back on the
    // shared surface.
    transform.SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(collider.UsesSharedMesh());
    EXPECT_EQ(SurfaceOf(collider), mesh.GetSharedNxMesh());
    EXPECT_EQ(GetReferenceCount(*own), 1);
    GetKitCookingServices().ReleaseTriangleMesh(*own);

    // A negative scale flips the triangles so that they still face outwards.
    transform.SetLocalScale(Vector3f(-1, 1, 1));
    ASSERT_NE(SurfaceOf(collider), nullptr);
    uint32_t corners[3];
    // Triangle 0 of the square is (0, 1, 2); mirroring X swaps its last two corners to keep the
    // winding outward, giving (0, 2, 1).
    GetTriangle(*SurfaceOf(collider), 0, corners);
    EXPECT_EQ(corners[1], 2u);
    EXPECT_EQ(corners[2], 1u);
    DestroyObject(&mesh);
}

TEST_F(MeshColliderTest, ThreeIndicesCookAndTwoGiveNoShape)
{
    // Exactly three indices, one triangle, are enough to cook.
    Mesh& one = MakeMesh({Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0)}, {0, 1, 2});
    MeshCollider& collider = MakeCollider(one);
    ASSERT_NE(collider.GetShape(), kit::kNoId);
    // Handed over twice.
    EXPECT_EQ(GetTriangleCount(*SurfaceOf(collider)), 2);

    Mesh& two = MakeMesh({Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0)}, {0, 1, 2});
    // Leaving two collision indices, fewer than one triangle, gives no shape.
    two.m_CollisionTriangles.resize(2);
    collider.SetSharedMesh(&two);
    EXPECT_EQ(collider.GetShape(), kit::kNoId);

    Mesh& pointless = MakeSquare();
    // With a collision vertex count of zero there is no shape, even though the triangles are still
    // present.
    pointless.m_CollisionVertexCount = 0;
    collider.SetSharedMesh(&pointless);
    EXPECT_EQ(collider.GetShape(), kit::kNoId);
    DestroyObject(&one);
    DestroyObject(&two);
    DestroyObject(&pointless);
}

// Loaded collision data is not trusted: a stray index or a point that is not a number makes no shape.
TEST_F(MeshColliderTest, BrokenCollisionDataGivesNoShape)
{
    const float nan = std::nanf("");
    // Each case pairs a bad point or a bad index with a message that names the case when the
    // expectation fails.
    const struct
    {
        const char* what;
        Vector3f point;
        uint32_t index;
    } cases[] = {
        {"index past the collision points", Vector3f(1, 0, -1), 4},
        {"point not a number", Vector3f(nan, 0, -1), 3},
        {"infinite point", Vector3f(1, INFINITY, -1), 3},
    };
    for (const auto& c : cases)
        for (const bool convex : {false, true})
        {
            Mesh& mesh = MakeSquare();
            // Point 3 is used only by the second triangle, (0, 2, 3).
            mesh.m_Vertices[3] = c.point;
            // Index 5 is that triangle's last corner; 3 keeps it valid, and 4 points one past the
            // square's four points.
            mesh.m_CollisionTriangles[5] = c.index;
            MeshCollider& collider = MakeCollider(mesh);
            collider.SetConvex(convex);
            EXPECT_EQ(collider.GetShape(), kit::kNoId) << c.what << (convex ? " (hull)" : "");
            DestroyObject(&mesh);
        }
}

TEST_F(MeshColliderTest, FlagSettersActOnlyOnAChange)
{
    // A collider produced on its own, without a game object, so only its stored flags change.
    auto* loose = static_cast<MeshCollider*>(Object::Produce(MeshCollider::GetClassIDStatic(), 0, kCreateObjectDefault));
    ASSERT_EQ(loose->GetFlagByte() & Object::kDirtyFlag, 0);
    // Setting both flags to false, their current values, must leave the dirty flag clear.
    loose->SetConvex(false);
    loose->SetSmoothSphereCollisions(false);
    EXPECT_EQ(loose->GetFlagByte() & Object::kDirtyFlag, 0);
    // A real change, to true, marks the object dirty.
    loose->SetConvex(true);
    EXPECT_NE(loose->GetFlagByte() & Object::kDirtyFlag, 0);
    EXPECT_TRUE(loose->GetConvex());
    DestroyObject(loose);

    // On a live shape a change rebuilds it; smooth sphere collisions reach the kit as mesh flag 1.
    Mesh& mesh = MakeCube();
    MeshCollider& collider = MakeCollider(mesh);
    for (const bool convex : {false, true})
    {
        // Each flag change on the live shape rebuilds it, and the type must follow the convex
        // setting.
        collider.SetConvex(convex);
        collider.SetSmoothSphereCollisions(true);
        ASSERT_NE(collider.GetShape(), kit::kNoId);
        EXPECT_EQ(kit::GetShapeType(Scene(), collider.GetShape()), convex ? kit::kShapeConvex : kit::kShapeTriangleMesh);
        EXPECT_EQ(kit::GetShapeMeshFlags(Scene(), collider.GetShape()), 1u);
        collider.SetSmoothSphereCollisions(false);
        EXPECT_EQ(kit::GetShapeMeshFlags(Scene(), collider.GetShape()), 0u);
    }
    // The loop ends with convex set, so the hull must be the mesh's shared convex mesh and not a
    // copy.
    EXPECT_EQ(kit::GetShapeConvexMesh(Scene(), collider.GetShape()), mesh.GetSharedNxConvexMesh());
    DestroyObject(&mesh);
}

TEST_F(MeshColliderTest, DestroyingTheMeshRemovesTheShape)
{
    Mesh& mesh = MakeSquare();
    MeshCollider& collider = MakeCollider(mesh);
    ASSERT_NE(collider.GetShape(), kit::kNoId);
    // Destroying the mesh takes the shape away with it, and no static shape is left in the scene.
    DestroyObject(&mesh);
    EXPECT_EQ(collider.GetShape(), kit::kNoId);
    EXPECT_EQ(kit::GetStaticShapeCount(Scene()), 0);
    // Create without a live mesh builds nothing.
    collider.Create();
    EXPECT_EQ(collider.GetShape(), kit::kNoId);

    Mesh& other = MakeCube();
    // A new mesh brings a shape back.
    collider.SetSharedMesh(&other);
    EXPECT_NE(collider.GetShape(), kit::kNoId);
    DestroyObject(&other);
}

TEST_F(MeshColliderTest, DestroyingAScaledColliderReleasesItsOwnSurface)
{
    Mesh& mesh = MakeSquare();
    GameObject& object = Make("Mesh", {"MeshCollider"});
    // The scale is set before the mesh is assigned, so the very first cooking is already a scaled
    // copy.
    TransformOf(object).SetLocalScale(Vector3f(2, 2, 2));
    MeshCollider& collider = Get<MeshCollider>(object);
    collider.SetSharedMesh(&mesh);
    NxTriangleMesh* own = SurfaceOf(collider);
    ASSERT_NE(own, nullptr);
    RetainTriangleMesh(*own);
    // A loaded game object goes with its components separately, without deactivating them first.
    object.SetIsPersistent(true);
    // Destroying the collider directly must still release its copy; a count of 1 is only the
    // test's retain.
    DestroyObject(&collider);
    DestroyObject(&object);
    EXPECT_EQ(GetReferenceCount(*own), 1);
    GetKitCookingServices().ReleaseTriangleMesh(*own);
    DestroyObject(&mesh);
}

TEST_F(MeshColliderTest, ATriangleSurfaceGoesOnlyOnAStaticActorOrAKinematicBody)
{
    Mesh& mesh = MakeCube();
    GameObject& body = Make("Body", {"Rigidbody", "MeshCollider"});
    MeshCollider& collider = Get<MeshCollider>(body);
    // The body is neither kinematic nor absent, so the triangle surface is refused with a log line
    // and no shape is made.
    const std::string output = CaptureStdout([&] { collider.SetSharedMesh(&mesh); });
    EXPECT_NE(output.find("a triangle surface only goes on a static actor or a kinematic body"), std::string::npos)
        << output;
    EXPECT_EQ(collider.GetShape(), kit::kNoId);

    // A hull moves with its body and gives it the mass of its volume.
    collider.SetConvex(true);
    // As a hull the collider builds a shape attached to the game object's rigidbody.
    collider.Create();
    ASSERT_NE(collider.GetShape(), kit::kNoId);
    EXPECT_EQ(collider.GetRigidbody(), &Get<Rigidbody>(body));

    Rigidbody& rigidbody = Get<Rigidbody>(body);
    // A kinematic body does accept a triangle surface.
    rigidbody.SetIsKinematic(true);
    collider.SetConvex(false);
    ASSERT_NE(collider.GetShape(), kit::kNoId);
    EXPECT_EQ(kit::GetShapeType(Scene(), collider.GetShape()), kit::kShapeTriangleMesh);
    // Clearing kinematic while a triangle surface is on the body is refused with the same message,
    // and the kit body stays kinematic.
    const std::string cleared = CaptureStdout([&] { rigidbody.SetIsKinematic(false); });
    EXPECT_NE(cleared.find("a triangle surface only goes on a static actor or a kinematic body"), std::string::npos)
        << cleared;
    EXPECT_TRUE(kit::ReadBodyFlag(Scene(), rigidbody.GetActor(), kit::kBodyKinematic));
    DestroyObject(&mesh);
}

// A ray down through a closed cube surface: the closest hit names the top triangle it crosses and
// where in it; every hit holds the way in and the way out.
TEST_F(MeshColliderTest, RaysFindTheTriangleTheyCrossAndEveryCrossingOfAClosedSurface)
{
    Mesh& mesh = MakeCube();
    MeshCollider& collider = MakeCollider(mesh);
    const Ray ray(Vector3f(0.25f, 5, -0.5f), Vector3f(0, -1, 0));
    RaycastHit hit;
    // A layer mask of -1 has every bit set.
    ASSERT_TRUE(manager->Raycast(ray, 100.0f, hit, -1));
    EXPECT_EQ(hit.collider, &collider);
    // The ray starts at y = 5 and the top face is at y = 1, so the hit is 4 away.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // The top face's first triangle (corners 2, 6, 3): the point is 2 + u (6 - 2) + v (3 - 2).
    EXPECT_EQ(hit.faceIndex, 6u);
    // With corner 2 at (-1, 1, -1), the hit (0.25, 1, -0.5) gives -1 + 2u = -0.5 in z, so u =
    // 0.25, and -1 + 2v = 0.25 in x, so v = 0.625.
    EXPECT_NEAR(hit.barycentricCoordinate.x, 0.25f, 1e-4f);
    EXPECT_NEAR(hit.barycentricCoordinate.y, 0.625f, 1e-4f);

    std::vector<float> distances;
    for (const RaycastHit& each : manager->RaycastAll(ray, 100.0f, -1))
    {
        EXPECT_EQ(each.collider, &collider);
        distances.push_back(each.distance);
    }
    // Sorted so the check does not depend on the order in which RaycastAll returns hits.
    std::sort(distances.begin(), distances.end());
    ASSERT_EQ(distances.size(), 2u);
    EXPECT_NEAR(distances[0], 4.0f, 1e-4f);
    // The ray leaves through the bottom face at y = -1, which is 6 from the start.
    EXPECT_NEAR(distances[1], 6.0f, 1e-4f);
    DestroyObject(&mesh);
}

// A hull keeps the cooked surface: a box rests on a hull cube as on a box collider of its size.
// A scale or a mesh that would give a shape the physics cannot take is refused with one line naming
// the collider and the scale or the mesh: the shape keeps its last usable size.
TEST_F(MeshColliderTest, ScalesAndMeshesThePhysicsCannotTakeAreRefused)
{
    Mesh& mesh = MakeSquare();
    MeshCollider& collider = MakeCollider(mesh);
    Transform& transform = *collider.QueryComponent<Transform>();
    // Scale 2 gives width 4, the last usable size that the refusal must keep.
    transform.SetLocalScale(Vector3f(2, 1, 1));
    std::string output = CaptureStdout([&] { transform.SetLocalScale(Vector3f(1e30f, 1, 1)); });
    EXPECT_EQ(Occurrences(output, "cannot take"), 1) << output;
    EXPECT_NE(output.find("MeshCollider on 'Mesh': scale (1e+30, 1, 1)"), std::string::npos) << output;
    // The refused scale left the shape at the width 4 it had before.
    EXPECT_NEAR(WidthOf(collider), 4.0f, 0.1f);

    transform.SetLocalScale(Vector3f(1, 1, 1));
    // A square 8e5 wide, cooked at scale one.
    Mesh& huge = MakeMesh({Vector3f(-4e5f, 0, -1), Vector3f(-4e5f, 0, 1), Vector3f(4e5f, 0, 1), Vector3f(4e5f, 0, -1)},
                          {0, 1, 2, 0, 2, 3});
    huge.SetName("Huge");
    output = CaptureStdout([&] { collider.SetSharedMesh(&huge); });
    EXPECT_EQ(Occurrences(output, "cannot take"), 1) << output;
    EXPECT_NE(output.find("MeshCollider on 'Mesh': mesh 'Huge'"), std::string::npos) << output;
    // The refused mesh is not taken: the collider still refers to the square, and the shape keeps
    // width 2.
    EXPECT_EQ(collider.GetSharedMesh(), PPtr<Mesh>(&mesh));
    EXPECT_NEAR(WidthOf(collider), 2.0f, 0.1f);
    DestroyObject(&huge);
    DestroyObject(&mesh);
}

TEST_F(MeshColliderTest, ABoxRestsOnAHullAsOnABox)
{
    Mesh& mesh = MakeCube();
    MeshCollider& hull = MakeCollider(mesh);
    hull.SetConvex(true);
    // The hull cube's top is at y = 1, so a box dropped from y = 2 should settle at 1.5.
    GameObject& onHull = Make("OnHull", {"BoxCollider", "Rigidbody"}, Vector3f(0, 2, 0));
    // The ground box is the same 2-unit cube at x = 10, so its top is also at y = 1 and gives a
    // reference height.
    GameObject& ground = Make("Ground", {"BoxCollider"}, Vector3f(10, 0, 0));
    Get<BoxCollider>(ground).SetSize(Vector3f(2, 2, 2));
    GameObject& onBox = Make("OnBox", {"BoxCollider", "Rigidbody"}, Vector3f(10, 2, 0));
    // Enough steps for both boxes to fall and settle.
    Steps(150);
    EXPECT_NEAR(TransformOf(onHull).GetPosition().y, 1.5f, 0.02f);
    EXPECT_NEAR(TransformOf(onHull).GetPosition().y, TransformOf(onBox).GetPosition().y, 0.005f);
    DestroyObject(&mesh);
}

// A ball rolls down a ramp of four strips without catching on their inner edges, and a box rests
// on a hull at the hull's surface.
TEST_F(MeshColliderTest, ABallRollsDownAMeshRamp)
{
    // 20 degrees in radians.
    const float slope = 20.0f * 3.1415927f / 180.0f;
    std::vector<Vector3f> points;
    std::vector<uint16_t> triangles;
    for (int i = 0; i <= 4; ++i)
    {
        // Points run from x = -10 to 10 in steps of 5, at height -x tan(slope), so the ramp falls
        // towards +x.
        const float x = -10.0f + 5.0f * i;
        points.emplace_back(x, -x * std::tan(slope), -3.0f);
        points.emplace_back(x, -x * std::tan(slope), 3.0f);
        if (i > 0)
        {
            // Points 2i - 2 and 2i - 1 are at z = -3 and z = 3 for the previous x; each strip
            // joins them to the next pair with two triangles, eight in all.
            const uint16_t a = static_cast<uint16_t>(2 * i - 2);
            triangles.insert(triangles.end(), {a, uint16_t(a + 1), uint16_t(a + 3), a, uint16_t(a + 3), uint16_t(a + 2)});
        }
    }
    Mesh& ramp = MakeMesh(points, triangles);
    MeshCollider& collider = MakeCollider(ramp);
    collider.SetSmoothSphereCollisions(true);

    // The upward unit normal of the plane y = -x tan(slope); its dot product with (cos, -sin, 0)
    // along the ramp is zero.
    const Vector3f normal(std::sin(slope), std::cos(slope), 0);
    // 0.5 above the surface at x = -7 along the normal. The plane passes through the origin, so
    // Dot with the normal gives height above the ramp.
    const Vector3f start = Vector3f(-7, 7 * std::tan(slope), 0) + normal * 0.5f;
    GameObject& ball = Make("Ball", {"SphereCollider", "Rigidbody"}, start);
    // The ball starts 0.5 above the plane, so any value below 1 replaces this starting bound.
    float lowest = 1.0f;
    for (int i = 0; i < 100; ++i)
    {
        Steps(1);
        lowest = std::min(lowest, Dot(TransformOf(ball).GetPosition(), normal));
    }
    const Vector3f end = TransformOf(ball).GetPosition();
    // The first inner edge is at x = -5, less than 2 past the start near x = -6.8.
    EXPECT_GT(end.x - start.x, 2.0f) << "down the slope, past an inner edge";
    EXPECT_NEAR(Dot(end, normal), 0.5f, 0.02f) << "on the surface";
    EXPECT_GT(lowest, 0.45f) << "never sank into it";
    DestroyObject(&ramp);
}
TEST_F(MeshColliderTest, ResetTakesTheFiltersMeshAndTheStoredFormAlignsAfterTheFlags)
{
    Mesh& mesh = MakeSquare();
    GameObject& object = Make("Fitted", {"MeshFilter", "MeshCollider"});
    Get<MeshFilter>(object).SetSharedMesh(&mesh);
    MeshCollider& collider = Get<MeshCollider>(object);
    // Convex is set only to show that Reset turns it off again.
    collider.SetConvex(true);
    // Reset takes the mesh from the game object's MeshFilter and builds the shape.
    collider.Reset();
    EXPECT_EQ(collider.GetSharedMesh(), PPtr<Mesh>(&mesh));
    EXPECT_FALSE(collider.GetConvex());
    EXPECT_NE(collider.GetShape(), kit::kNoId);

    collider.SetSmoothSphereCollisions(true);
    const std::vector<uint8_t> bytes = WriteStream(collider);
    // m_GameObject and m_Material (file and path ID each), the trigger, smooth and convex bytes,
    // one byte of alignment, then the mesh reference.
    ASSERT_EQ(bytes.size(), 16u + 3u + 1u + 8u);
    // Byte 16 is the trigger, 17 the smooth flag (set) and 18 convex (cleared by Reset).
    EXPECT_EQ(bytes[17], 1u);
    EXPECT_EQ(bytes[18], 0u);
    DestroyObject(&mesh);
}
// A triangle surface among the shapes of a kinematic body: a contact on one of its triangles names
// the surface, whatever the triangle's number.
TEST_F(MeshColliderTest, AContactOnABodysSurfaceNamesTheSurface)
{
    // The recorder's log is static and kept across tests, so it is cleared first.
    ContactRecorder::log.clear();
    ContactRecorder::defaultSupported = 3;
    GameObject& platform = Make("Platform", {"Rigidbody"});
    Get<Rigidbody>(platform).SetIsKinematic(true);
    Get<Rigidbody>(platform).SetUseGravity(false);
    GameObject& side = Make("Side", {"BoxCollider"}, Vector3f(5, 0, 0));
    // The box becomes part of the kinematic platform and is created first, making it the body's
    // first shape.
    Parent(side, platform);
    Get<BoxCollider>(side).Create();
    Mesh& mesh = MakeSquare();
    GameObject& surface = Make("Surface", {"MeshCollider"});
    Parent(surface, platform);
    MeshCollider& collider = Get<MeshCollider>(surface);
    // The square joins the same body, after the box.
    collider.SetSharedMesh(&mesh);
    ASSERT_EQ(collider.GetRigidbody(), &Get<Rigidbody>(platform));

    // Above the square's first triangle, which is not the body's first shape.
    GameObject& ball = Make("Ball", {"SphereCollider", "Rigidbody", "ContactRecorder"}, Vector3f(-0.5f, 1.5f, 0.5f));
    // Steps until the first contact is logged, up to 100 steps.
    for (int i = 0; i < 100 && ContactRecorder::log.empty(); ++i)
        Steps(1);
    ASSERT_FALSE(ContactRecorder::log.empty());
    const Collision& collision = ContactRecorder::log[0].collision;
    ASSERT_FALSE(collision.contacts.empty());
    for (const ContactPoint& contact : collision.contacts)
    {
        // Every contact point must name the square's collider on one side and the ball on the
        // other.
        EXPECT_TRUE(contact.collider0 == &collider || contact.collider1 == &collider);
        EXPECT_TRUE(contact.collider0 == &Get<SphereCollider>(ball) || contact.collider1 == &Get<SphereCollider>(ball));
    }
    Steps(50);
    // After settling, the ball rests its radius above the square at y = 0.
    EXPECT_NEAR(TransformOf(ball).GetPosition().y, 0.5f, 0.05f) << "resting on the surface";
    DestroyObject(&mesh);
}
} // namespace
