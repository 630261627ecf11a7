/*
 * Compile-time checks that math and geometry types keep exact byte sizes, standard layout and
 * trivial copyability, and that chosen fields sit at fixed offsets. A runtime test adds named
 * constants and default values. Any change to the order or type of a listed type's members fails
 * the build here.
 */
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

namespace
{
// Managed mirrors and the data files rely on these layouts.
template <class T, size_t Size>
constexpr bool IsPlainValue()
{
    // All three conditions must hold. For example, Matrix4x4f must be exactly 16 floats, 64 bytes,
    // with no hidden members.
    return sizeof(T) == Size && std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T>;
}

static_assert(IsPlainValue<Vector2f, 8>());
static_assert(IsPlainValue<Vector3f, 12>());
static_assert(IsPlainValue<Vector4f, 16>());
static_assert(IsPlainValue<Quaternionf, 16>());
static_assert(IsPlainValue<Matrix3x3f, 36>());
static_assert(IsPlainValue<Matrix4x4f, 64>());
static_assert(IsPlainValue<ColorRGBAf, 16>());
static_assert(IsPlainValue<ColorRGBA32, 4>());
static_assert(IsPlainValue<Rectf, 16>());
static_assert(IsPlainValue<AABB, 24>());
static_assert(IsPlainValue<Plane, 16>());
static_assert(IsPlainValue<Ray, 24>());
// An offset of 12 is the fourth float: w comes after x, y and z, and the AABB extent comes right
// after the three-float centre.
static_assert(offsetof(Quaternionf, w) == 12);
static_assert(offsetof(AABB, m_Extent) == 12);
static_assert(offsetof(Plane, distance) == 12);
static_assert(offsetof(Rectf, height) == 12);

TEST(Layout, NamedConstants)
{
    EXPECT_EQ(Vector3f::epsilon, 0.00001F);
    EXPECT_EQ(Vector2f::epsilon, 0.00001F);
    EXPECT_EQ(Vector3f::one, Vector3f(1, 1, 1));
    EXPECT_EQ(Vector3f::zAxis, Vector3f(0, 0, 1));
    EXPECT_TRUE(std::isinf(Vector3f::infinityVec.y));
    EXPECT_EQ(Vector2f::yAxis, Vector2f(0, 1));
    // A default Quaternionf is the identity (0,0,0,1), and a default Matrix4x4f is the identity to
    // within 1e-6.
    EXPECT_EQ(Quaternionf(), Quaternionf(0, 0, 0, 1));
    EXPECT_TRUE(Matrix4x4f().IsIdentity(1e-6F));
}
} // namespace
