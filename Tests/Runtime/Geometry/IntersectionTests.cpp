/*
 * Checks the geometry intersection routines against cases worked out by hand. Box–sphere and
 * box–box overlap must treat mere touching as a miss, and ray–box tests must give exact entry and
 * exit distances. Frustum planes extracted from a perspective projection must face inwards and
 * cull boxes as the plane mask directs. kUnitBox is shared by the box tests, while the frustum
 * fixture builds six fresh planes in each test's SetUp. Each case table carries a name that is
 * streamed into every expectation, so a failing row can be read off directly.
 */
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

namespace
{
// Built from a centre and a half-extent, so it spans -1 to 1 on each axis: a ray from x = -5 along
// +x enters at t = 4 and leaves at t = 6.
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

TEST(Intersection, TouchingDoesNotIntersect)
{
    // The centre at 3 minus the radius of 2 reaches x = 1, exactly the box's face, so the sphere
    // only touches the box; radius 2.001 crosses the face.
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(3, 0, 0), 2)));
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(3, 0, 0), 2.001F)));
    // This box spans 1 to 3 in x and shares only the face x = 1; centred at 1.9 it spans 0.9 to
    // 2.9 and overlaps.
    EXPECT_FALSE(IntersectAABBAABB(kUnitBox, AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1))));
    EXPECT_TRUE(IntersectAABBAABB(kUnitBox, AABB(Vector3f(1.9F, 0.5F, 0), Vector3f(1, 1, 1))));
}

struct RayCase
{
    const char* name;
    Ray ray;
    bool hit;
    float enter;
    float exit;
};

TEST(Intersection, RayAgainstBox)
{
    // Distances are measured along the ray, so starting at the centre gives a negative entry of
    // -1. The diagonal ray misses because by x = -1 it has risen to y = 4, past the box's top at
    // 1.
    const RayCase cases[] = {
        {"from outside", Ray(Vector3f(-5, 0, 0), Vector3f(1, 0, 0)), true, 4, 6},
        {"from inside", Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), true, -1, 1},
        {"box behind", Ray(Vector3f(5, 0, 0), Vector3f(1, 0, 0)), false, 0, 0},
        {"parallel outside the slab", Ray(Vector3f(-5, 2, 0), Vector3f(1, 0, 0)), false, 0, 0},
        {"parallel inside the slab", Ray(Vector3f(-5, 0.5F, 0.5F), Vector3f(1, 0, 0)), true, 4, 6},
        {"diagonal miss", Ray(Vector3f(-5, 0, 0), Normalize(Vector3f(1, 1, 0))), false, 0, 0},
    };
    for (const RayCase& c : cases)
    {
        // 99 is a sentinel: on a miss the outputs must stay unwritten, which is checked below for
        // enter.
        float enter = 99, exit = 99;
        EXPECT_EQ(IntersectRayAABB(c.ray, kUnitBox, &enter, &exit), c.hit) << c.name;
        if (c.hit)
        {
            EXPECT_NEAR(enter, c.enter, 1e-5F) << c.name;
            EXPECT_NEAR(exit, c.exit, 1e-5F) << c.name;
        }
        else
        {
            EXPECT_EQ(enter, 99) << c.name;
        }
        float only = 99;
        // The one-output overload must agree with the two-output form, writing the entry distance
        // on a hit and nothing on a miss.
        EXPECT_EQ(IntersectRayAABB(c.ray, kUnitBox, &only), c.hit);
        EXPECT_EQ(only, enter);
    }
}

class FrustumCulling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A camera at the origin looking down -z.
        Matrix4x4f projection;
        // The tests below show the planes this yields: near through z = -1, far through z = -100,
        // and side planes at 45 degrees, with the left one passing through (-10, 0, -10).
        projection.SetPerspective(90, 1, 1, 100);
        ExtractProjectionPlanes(projection, planes);
    }

    Plane planes[6];
};

TEST_F(FrustumCulling, PlanesFaceInwards)
{
    const Vector3f inside(0, 0, -10);
    for (const Plane& plane : planes)
    {
        // A positive distance for the inside point from every plane means every normal points into
        // the frustum.
        EXPECT_GT(plane.GetDistanceToPoint(inside), 0);
        EXPECT_NEAR(Magnitude(plane.normal), 1, 1e-5F);
    }
    EXPECT_NEAR(planes[4].GetDistanceToPoint(Vector3f(0, 0, -1)), 0, 1e-5F);  // near
    // The tolerance is looser because the far plane lies 100 units out, so float rounding in its
    // distance is larger.
    EXPECT_NEAR(planes[5].GetDistanceToPoint(Vector3f(0, 0, -100)), 0, 1e-3F); // far
    EXPECT_NEAR(planes[0].GetDistanceToPoint(Vector3f(-10, 0, -10)), 0, 1e-5F); // left
}

struct CullCase
{
    const char* name;
    AABB box;
    unsigned int mask;
    bool visible;
};

TEST_F(FrustumCulling, Boxes)
{
    // 0x3F sets one bit for each of the six planes, and 0x20 selects the far plane, planes[5]. The
    // box at z = 5 lies behind the near plane but inside the far one, which is why it survives the
    // 0x20 mask. At z = -10 the left plane passes through x = -10, so a box centred there
    // straddles it, while one centred at x = -30 lies wholly outside.
    const CullCase cases[] = {
        {"inside", AABB(Vector3f(0, 0, -10), Vector3f(1, 1, 1)), 0x3F, true},
        {"straddling the left plane", AABB(Vector3f(-10, 0, -10), Vector3f(1, 1, 1)), 0x3F, true},
        {"behind the camera", AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)), 0x3F, false},
        {"beyond the far plane", AABB(Vector3f(0, 0, -200), Vector3f(1, 1, 1)), 0x3F, false},
        {"left of the frustum", AABB(Vector3f(-30, 0, -10), Vector3f(1, 1, 1)), 0x3F, false},
        {"mask 0 tests nothing", AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)), 0, true},
        {"far plane only ignores the near plane", AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)), 0x20, true},
        {"far plane only still culls beyond it", AABB(Vector3f(0, 0, -200), Vector3f(1, 1, 1)), 0x20, false},
    };
    for (const CullCase& c : cases)
    {
        // Every low bit starts set so that any write shows. Every case, visible or not, expects
        // the out mask to come back as zero.
        unsigned int outMask = 0xFFFF;
        EXPECT_EQ(IntersectAABBFrustum(c.box, planes, c.mask, &outMask), c.visible) << c.name;
        EXPECT_EQ(outMask, 0u) << c.name;
    }
}
} // namespace
