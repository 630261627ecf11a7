#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr float kPi = 3.14159265358979323846F;

// Element (row, column) of a column-major 4x4 array.
inline float& At(float* m, int row, int column) { return m[column * 4 + row]; }
inline float At(const float* m, int row, int column) { return m[column * 4 + row]; }
} // namespace

Matrix4x4f::Matrix4x4f(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = m.Get(row, column);
        Get(3, column) = 0.0F;
        Get(column, 3) = 0.0F;
    }
    Get(3, 3) = 1.0F;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = Matrix4x4f();
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& element : m_Data)
        element = 0.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovy, float aspect, float zNear, float zFar)
{
    const float halfAngle = fovy * 0.5F / 360.0F * 2.0F * kPi;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    const float deltaZ = zNear - zFar;

    SetZero();
    Get(0, 0) = cotangent / aspect;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zNear + zFar) / deltaZ;
    Get(2, 3) = 2.0F * zNear * zFar / deltaZ;
    Get(3, 2) = -1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetIdentity();
    const float deltaX = right - left;
    const float deltaY = top - bottom;
    const float deltaZ = zFar - zNear;
    Get(0, 0) = 2.0F / deltaX;
    Get(0, 3) = -(right + left) / deltaX;
    Get(1, 1) = 2.0F / deltaY;
    Get(1, 3) = -(top + bottom) / deltaY;
    Get(2, 2) = -2.0F / deltaZ;
    Get(2, 3) = -(zFar + zNear) / deltaZ;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrthoNormalBasisInverse(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ)
{
    SetIdentity();
    const Vector3f* rows[3] = {&inX, &inY, &inZ};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            Get(row, column) = (*rows[row])[column];
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    SetIdentity();
    Get(0, 0) = scale.x;
    Get(1, 1) = scale.y;
    Get(2, 2) = scale.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& translation)
{
    SetIdentity();
    SetPosition(translation);
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& scale)
{
    // Read once: the scale may not alias the elements then, and each column is four contiguous floats.
    const float x = scale.x;
    const float y = scale.y;
    const float z = scale.z;
    for (int row = 0; row < 4; ++row)
        Get(row, 0) *= x;
    for (int row = 0; row < 4; ++row)
        Get(row, 1) *= y;
    for (int row = 0; row < 4; ++row)
        Get(row, 2) *= z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& t)
{
    for (int row = 0; row < 4; ++row)
        Get(row, 3) += Get(row, 0) * t.x + Get(row, 1) * t.y + Get(row, 2) * t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(rotation, *this);
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    QuaternionToMatrix(rotation, *this);
    for (int row = 0; row < 3; ++row)
    {
        Get(row, 0) *= scale.x;
        Get(row, 1) *= scale.y;
        Get(row, 2) *= scale.z;
    }
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(Inverse(rotation), *this);
    SetPosition(MultiplyVector3(-position));
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column)
            std::swap(Get(row, column), Get(column, row));
    return *this;
}

bool Matrix4x4f::IsIdentity(float tolerance) const
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const float expected = row == column ? 1.0F : 0.0F;
            if (!(std::fabs(Get(row, column) - expected) < tolerance))
                return false;
        }
    }
    return true;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other)
{
    Matrix4x4f result;
    MultiplyMatrices4x4(*this, other, result);
    *this = result;
    return *this;
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const
{
    const Vector3f point = MultiplyPoint3(v);
    const float w = m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15];
    if (std::fabs(w) > 1.0e-7F)
    {
        out = point * (1.0F / w);
        return true;
    }
    out = Vector3f(0.0F, 0.0F, 0.0F);
    return false;
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& result)
{
    float product[16];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            At(product, row, column) = a.Get(row, 0) * b.Get(0, column) + a.Get(row, 1) * b.Get(1, column) +
                                       a.Get(row, 2) * b.Get(2, column) + a.Get(row, 3) * b.Get(3, column);
        }
    }
    std::memcpy(result.m_Data, product, sizeof(product));
}

Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result;
    MultiplyMatrices4x4(a, b, result);
    return result;
}

bool IsFinite(const Matrix4x4f& m)
{
    for (const float element : m.m_Data)
    {
        if (!std::isfinite(element))
            return false;
    }
    return true;
}

bool InvertMatrix4x4_General3D(const float* inMatrix, float* out)
{
    float in[16];
    std::memcpy(in, inMatrix, sizeof(in));

    // The determinant's six products summed by sign, for precision.
    const float products[6] = {
        At(in, 0, 0) * At(in, 1, 1) * At(in, 2, 2),  At(in, 1, 0) * At(in, 2, 1) * At(in, 0, 2),
        At(in, 2, 0) * At(in, 0, 1) * At(in, 1, 2),  -At(in, 2, 0) * At(in, 1, 1) * At(in, 0, 2),
        -At(in, 1, 0) * At(in, 0, 1) * At(in, 2, 2), -At(in, 0, 0) * At(in, 2, 1) * At(in, 1, 2),
    };
    float positive = 0.0F;
    float negative = 0.0F;
    for (const float product : products)
    {
        if (product >= 0.0F)
            positive += product;
        else
            negative += product;
    }
    const float det = positive + negative;
    if (static_cast<double>(det) * static_cast<double>(det) < 1e-25)
    {
        for (int i = 0; i < 16; ++i)
            out[i] = 0.0F;
        return false;
    }

    const float invDet = 1.0F / det;
    At(out, 0, 0) = (At(in, 1, 1) * At(in, 2, 2) - At(in, 2, 1) * At(in, 1, 2)) * invDet;
    At(out, 0, 1) = -(At(in, 0, 1) * At(in, 2, 2) - At(in, 2, 1) * At(in, 0, 2)) * invDet;
    At(out, 0, 2) = (At(in, 0, 1) * At(in, 1, 2) - At(in, 1, 1) * At(in, 0, 2)) * invDet;
    At(out, 1, 0) = -(At(in, 1, 0) * At(in, 2, 2) - At(in, 2, 0) * At(in, 1, 2)) * invDet;
    At(out, 1, 1) = (At(in, 0, 0) * At(in, 2, 2) - At(in, 2, 0) * At(in, 0, 2)) * invDet;
    At(out, 1, 2) = -(At(in, 0, 0) * At(in, 1, 2) - At(in, 1, 0) * At(in, 0, 2)) * invDet;
    At(out, 2, 0) = (At(in, 1, 0) * At(in, 2, 1) - At(in, 2, 0) * At(in, 1, 1)) * invDet;
    At(out, 2, 1) = -(At(in, 0, 0) * At(in, 2, 1) - At(in, 2, 0) * At(in, 0, 1)) * invDet;
    At(out, 2, 2) = (At(in, 0, 0) * At(in, 1, 1) - At(in, 1, 0) * At(in, 0, 1)) * invDet;

    for (int row = 0; row < 3; ++row)
    {
        At(out, row, 3) = -(At(out, row, 0) * At(in, 0, 3) + At(out, row, 1) * At(in, 1, 3) +
                            At(out, row, 2) * At(in, 2, 3));
    }
    return true;
}

#if defined(__SSE2__)
namespace
{
namespace simd
{
// A row of the augmented matrix [M | I] during the full inversion: the matrix part and the part that
// becomes the inverse, four lanes each, kept in registers throughout.
struct AugmentedRow
{
    __m128 left;
    __m128 right;
};

template <int lane>
inline __m128 Broadcast(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(lane, lane, lane, lane));
}

inline __m128 Magnitude(__m128 v)
{
    return _mm_andnot_ps(_mm_set1_ps(-0.0F), v);
}

// The row with the larger magnitude in the pivot column moves up; magnitudes come broadcast to every
// lane, and the one now on top is returned. The exchange is a masked select rather than a branch, which
// would be mispredicted about half the time; written as a vector ?: it becomes one blend where AVX is on.
inline __m128 PivotUp(AugmentedRow& upper, AugmentedRow& lower, __m128 upperMagnitude, __m128 lowerMagnitude)
{
    const auto swap = upperMagnitude < lowerMagnitude;
    const AugmentedRow oldUpper = upper;
    upper.left = swap ? lower.left : oldUpper.left;
    upper.right = swap ? lower.right : oldUpper.right;
    lower.left = swap ? oldUpper.left : lower.left;
    lower.right = swap ? oldUpper.right : lower.right;
    return _mm_max_ps(lowerMagnitude, upperMagnitude); // lower > upper ? lower : upper
}

// target - factor * source over the whole row (factor broadcast).
inline void SubtractScaledRow(AugmentedRow& target, __m128 factor, const AugmentedRow& source)
{
    target.left = _mm_sub_ps(target.left, _mm_mul_ps(factor, source.left));
    target.right = _mm_sub_ps(target.right, _mm_mul_ps(factor, source.right));
}

// The factor that clears the pivot column of row, broadcast: its own division, so nothing waits for the
// factors of the other rows to be packed and spread out again.
template <int column>
inline __m128 EliminationFactor(const AugmentedRow& row, __m128 pivot)
{
    return _mm_div_ps(Broadcast<column>(row.left), pivot);
}

// scale * (target - source * factor), every operand broadcast but target and source.
inline __m128 SubstituteBack(__m128 target, __m128 scale, __m128 factor, __m128 source)
{
    return _mm_mul_ps(scale, _mm_sub_ps(target, _mm_mul_ps(source, factor)));
}

inline __m128 SubtractScaled(__m128 target, __m128 factor, __m128 source)
{
    return _mm_sub_ps(target, _mm_mul_ps(source, factor));
}

inline void Transpose(__m128& a, __m128& b, __m128& c, __m128& d)
{
    const __m128 ab01 = _mm_unpacklo_ps(a, b);
    const __m128 cd01 = _mm_unpacklo_ps(c, d);
    const __m128 ab23 = _mm_unpackhi_ps(a, b);
    const __m128 cd23 = _mm_unpackhi_ps(c, d);
    a = _mm_movelh_ps(ab01, cd01);
    b = _mm_movehl_ps(cd01, ab01);
    c = _mm_movelh_ps(ab23, cd23);
    d = _mm_movehl_ps(cd23, ab23);
}

// Gauss-Jordan elimination with partial pivoting on [M | I], unrolled per column: the largest remaining
// entry of each column becomes the pivot, and the inverse is then found by back substitution. Every
// element goes through the same divisions, products and differences, in the same order, as in the
// portable form; only the grouping into lanes differs, so the results are bit-identical. Nothing is
// written to out unless every pivot is non-zero. Written once and compiled twice, as SSE2 and as AVX.
[[gnu::always_inline]] inline bool InvertFull(const float* in, float* out)
{
    // The columns load as stored and are transposed into rows; the first column's magnitudes come
    // straight from the loaded column.
    __m128 c0 = _mm_loadu_ps(in);
    __m128 c1 = _mm_loadu_ps(in + 4);
    __m128 c2 = _mm_loadu_ps(in + 8);
    __m128 c3 = _mm_loadu_ps(in + 12);
    const __m128 magnitudes0 = Magnitude(c0);
    Transpose(c0, c1, c2, c3);
    AugmentedRow r0 = {c0, _mm_setr_ps(1.0F, 0.0F, 0.0F, 0.0F)};
    AugmentedRow r1 = {c1, _mm_setr_ps(0.0F, 1.0F, 0.0F, 0.0F)};
    AugmentedRow r2 = {c2, _mm_setr_ps(0.0F, 0.0F, 1.0F, 0.0F)};
    AugmentedRow r3 = {c3, _mm_setr_ps(0.0F, 0.0F, 0.0F, 1.0F)};

    __m128 top = PivotUp(r2, r3, Broadcast<2>(magnitudes0), Broadcast<3>(magnitudes0));
    top = PivotUp(r1, r2, Broadcast<1>(magnitudes0), top);
    PivotUp(r0, r1, Broadcast<0>(magnitudes0), top);
    const __m128 pivot0 = Broadcast<0>(r0.left);
    SubtractScaledRow(r1, EliminationFactor<0>(r1, pivot0), r0);
    SubtractScaledRow(r2, EliminationFactor<0>(r2, pivot0), r0);
    SubtractScaledRow(r3, EliminationFactor<0>(r3, pivot0), r0);

    top = PivotUp(r2, r3, Broadcast<1>(Magnitude(r2.left)), Broadcast<1>(Magnitude(r3.left)));
    PivotUp(r1, r2, Broadcast<1>(Magnitude(r1.left)), top);
    const __m128 pivot1 = Broadcast<1>(r1.left);
    SubtractScaledRow(r2, EliminationFactor<1>(r2, pivot1), r1);
    SubtractScaledRow(r3, EliminationFactor<1>(r3, pivot1), r1);

    PivotUp(r2, r3, Broadcast<2>(Magnitude(r2.left)), Broadcast<2>(Magnitude(r3.left)));
    const __m128 pivot2 = Broadcast<2>(r2.left);
    SubtractScaledRow(r3, EliminationFactor<2>(r3, pivot2), r2);
    const __m128 pivot3 = Broadcast<3>(r3.left);

    // One test for all four pivots (p0, p1, p2, p3), and their reciprocals from one division; the last
    // one, which everything below waits for, has its own.
    const __m128 pivots =
        _mm_shuffle_ps(_mm_unpacklo_ps(r0.left, r1.left), _mm_unpackhi_ps(r2.left, r3.left), _MM_SHUFFLE(3, 0, 3, 0));
    if (_mm_movemask_ps(_mm_cmpeq_ps(pivots, _mm_setzero_ps())) != 0)
        return false;
    const __m128 one = _mm_set1_ps(1.0F);
    const __m128 scales = _mm_div_ps(one, pivots);

    // Back substitution on the right half, from the last row up; the factors come from the left half.
    __m128 i3 = _mm_mul_ps(r3.right, _mm_div_ps(one, pivot3));
    __m128 i2 = SubstituteBack(r2.right, Broadcast<2>(scales), Broadcast<3>(r2.left), i3);
    __m128 i1 = SubtractScaled(r1.right, Broadcast<3>(r1.left), i3);
    __m128 i0 = SubtractScaled(r0.right, Broadcast<3>(r0.left), i3);
    i1 = SubstituteBack(i1, Broadcast<1>(scales), Broadcast<2>(r1.left), i2);
    i0 = SubtractScaled(i0, Broadcast<2>(r0.left), i2);
    i0 = SubstituteBack(i0, Broadcast<0>(scales), Broadcast<1>(r0.left), i1);

    // Rows of the inverse back to columns.
    Transpose(i0, i1, i2, i3);
    _mm_storeu_ps(out, i0);
    _mm_storeu_ps(out + 4, i1);
    _mm_storeu_ps(out + 8, i2);
    _mm_storeu_ps(out + 12, i3);
    return true;
}
} // namespace simd

// Checked once: AVX needs the processor and the operating system (which saves its registers).
const bool kProcessorHasAvx = __builtin_cpu_supports("avx");
} // namespace

bool InvertMatrix4x4_FullSse2(const float* in, float* out)
{
    return simd::InvertFull(in, out);
}

// AVX brings no fused multiply-add, so the compiler cannot merge a product into a difference and the
// results stay those of the SSE2 form; it gains three-operand instructions and one-instruction blends.
[[gnu::target("avx")]] bool InvertMatrix4x4_FullAvx(const float* in, float* out)
{
    return simd::InvertFull(in, out);
}

bool InvertMatrix4x4_Full(const float* in, float* out)
{
    return kProcessorHasAvx ? InvertMatrix4x4_FullAvx(in, out) : InvertMatrix4x4_FullSse2(in, out);
}
#else
bool InvertMatrix4x4_Full(const float* in, float* out)
{
    return InvertMatrix4x4_FullPortable(in, out);
}
#endif

namespace
{
namespace portable
{
// A row of the augmented matrix [M | I] during the full inversion: the matrix part in 0..3, the part
// that becomes the inverse in 4..7. Rows are passed by value so the whole elimination stays in registers.
struct AugmentedRow
{
    float v[8];
};

// target - factor * source over the whole row. Columns left of the current pivot are never read again,
// so updating them too costs nothing and keeps every operation eight wide.
inline AugmentedRow SubtractScaledRow(const AugmentedRow& target, float factor, const AugmentedRow& source)
{
    AugmentedRow result;
    for (int i = 0; i < 8; ++i)
        result.v[i] = target.v[i] - factor * source.v[i];
    return result;
}

// Back substitution works on the right half only: scale * (target - factor * source).
inline AugmentedRow SubstituteBack(const AugmentedRow& target, float scale, float factor, const AugmentedRow& source)
{
    AugmentedRow result = target;
    for (int i = 4; i < 8; ++i)
        result.v[i] = scale * (target.v[i] - source.v[i] * factor);
    return result;
}

inline AugmentedRow SubtractScaledRight(const AugmentedRow& target, float factor, const AugmentedRow& source)
{
    AugmentedRow result = target;
    for (int i = 4; i < 8; ++i)
        result.v[i] = target.v[i] - source.v[i] * factor;
    return result;
}

// The row with the larger magnitude in the pivot column moves up; returns the magnitude now on top.
// Magnitudes travel as scalars so the next comparison need not wait for the rows to be exchanged, and the
// exchange is a masked select rather than a branch, which would be mispredicted about half the time.
inline float PivotUp(AugmentedRow& upper, AugmentedRow& lower, float upperMagnitude, float lowerMagnitude)
{
    const bool swap = lowerMagnitude > upperMagnitude;
    const AugmentedRow oldUpper = upper;
    for (int i = 0; i < 8; ++i)
    {
        upper.v[i] = swap ? lower.v[i] : oldUpper.v[i];
        lower.v[i] = swap ? oldUpper.v[i] : lower.v[i];
    }
    return swap ? lowerMagnitude : upperMagnitude;
}
} // namespace portable
} // namespace

bool InvertMatrix4x4_FullPortable(const float* in, float* out)
{
    using namespace portable;

    // Gauss-Jordan elimination with partial pivoting on [M | I], unrolled per column: the largest remaining
    // entry of each column becomes the pivot, and the inverse is then found by back substitution. Nothing
    // is written to out until every pivot is known to be non-zero.
    AugmentedRow r0 = {{At(in, 0, 0), At(in, 0, 1), At(in, 0, 2), At(in, 0, 3), 1.0F, 0.0F, 0.0F, 0.0F}};
    AugmentedRow r1 = {{At(in, 1, 0), At(in, 1, 1), At(in, 1, 2), At(in, 1, 3), 0.0F, 1.0F, 0.0F, 0.0F}};
    AugmentedRow r2 = {{At(in, 2, 0), At(in, 2, 1), At(in, 2, 2), At(in, 2, 3), 0.0F, 0.0F, 1.0F, 0.0F}};
    AugmentedRow r3 = {{At(in, 3, 0), At(in, 3, 1), At(in, 3, 2), At(in, 3, 3), 0.0F, 0.0F, 0.0F, 1.0F}};

    float top = PivotUp(r2, r3, std::fabs(r2.v[0]), std::fabs(r3.v[0]));
    top = PivotUp(r1, r2, std::fabs(r1.v[0]), top);
    PivotUp(r0, r1, std::fabs(r0.v[0]), top);
    const float pivot0 = r0.v[0];
    if (pivot0 == 0.0F)
        return false;
    r1 = SubtractScaledRow(r1, r1.v[0] / pivot0, r0);
    r2 = SubtractScaledRow(r2, r2.v[0] / pivot0, r0);
    r3 = SubtractScaledRow(r3, r3.v[0] / pivot0, r0);

    top = PivotUp(r2, r3, std::fabs(r2.v[1]), std::fabs(r3.v[1]));
    PivotUp(r1, r2, std::fabs(r1.v[1]), top);
    const float pivot1 = r1.v[1];
    if (pivot1 == 0.0F)
        return false;
    r2 = SubtractScaledRow(r2, r2.v[1] / pivot1, r1);
    r3 = SubtractScaledRow(r3, r3.v[1] / pivot1, r1);

    PivotUp(r2, r3, std::fabs(r2.v[2]), std::fabs(r3.v[2]));
    const float pivot2 = r2.v[2];
    if (pivot2 == 0.0F)
        return false;
    r3 = SubtractScaledRow(r3, r3.v[2] / pivot2, r2);
    const float pivot3 = r3.v[3];
    if (pivot3 == 0.0F)
        return false;

    // Back substitution on the right half, from the last row up.
    const float scale3 = 1.0F / pivot3;
    for (int i = 4; i < 8; ++i)
        r3.v[i] *= scale3;
    r2 = SubstituteBack(r2, 1.0F / pivot2, r2.v[3], r3);
    r1 = SubtractScaledRight(r1, r1.v[3], r3);
    r0 = SubtractScaledRight(r0, r0.v[3], r3);
    r1 = SubstituteBack(r1, 1.0F / pivot1, r1.v[2], r2);
    r0 = SubtractScaledRight(r0, r0.v[2], r2);
    r0 = SubstituteBack(r0, 1.0F / pivot0, r0.v[1], r1);

    for (int column = 0; column < 4; ++column)
    {
        At(out, 0, column) = r0.v[4 + column];
        At(out, 1, column) = r1.v[4 + column];
        At(out, 2, column) = r2.v[4 + column];
        At(out, 3, column) = r3.v[4 + column];
    }
    return true;
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}
