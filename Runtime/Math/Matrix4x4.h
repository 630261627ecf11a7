#pragma once

#include "Runtime/Math/Vector3.h"

struct Matrix3x3f;
struct Quaternionf;

// Column-major: element (row, column) is m_Data[column * 4 + row]; translation in 12, 13, 14.
struct Matrix4x4f
{
    float m_Data[16];

    constexpr Matrix4x4f() : m_Data{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    explicit Matrix4x4f(const float data[16]);
    // Last row and column (0, 0, 0, 1).
    explicit Matrix4x4f(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[column * 4 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator[](int i) { return m_Data[i]; }
    const float& operator[](int i) const { return m_Data[i]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& v) { m_Data[12] = v.x; m_Data[13] = v.y; m_Data[14] = v.z; }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    // Field of view in degrees.
    Matrix4x4f& SetPerspective(float fovy, float aspect, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // The three vectors as rows, no translation.
    Matrix4x4f& SetOrthoNormalBasisInverse(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ);
    Matrix4x4f& SetScale(const Vector3f& scale);
    Matrix4x4f& SetTranslate(const Vector3f& translation);
    // this = this * scale matrix.
    Matrix4x4f& Scale(const Vector3f& scale);
    // this = this * translation matrix.
    Matrix4x4f& Translate(const Vector3f& translation);
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Inverse of SetTR for a unit rotation.
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& Transpose();

    bool IsIdentity(float tolerance = Vector3f::epsilon) const;

    Matrix4x4f& operator*=(const Matrix4x4f& other);

    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    // Divides by w; false and (0, 0, 0) when the point lies on the camera plane.
    bool PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const;
    // Exact inverses only for an orthonormal 3x3 part.
    Vector3f InverseMultiplyVector3Affine(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
                        m_Data[4] * v.x + m_Data[5] * v.y + m_Data[6] * v.z,
                        m_Data[8] * v.x + m_Data[9] * v.y + m_Data[10] * v.z);
    }
    Vector3f InverseMultiplyPoint3Affine(const Vector3f& p) const
    {
        return InverseMultiplyVector3Affine(p - GetPosition());
    }
};

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& result);
Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b);

bool IsFinite(const Matrix4x4f& m);

// Affine inverse; false and an all-zero output for a singular 3x3 part. The last row of out is not written.
bool InvertMatrix4x4_General3D(const float* in, float* out);
// General inverse; false and out untouched at a zero pivot. out may be in.
bool InvertMatrix4x4_Full(const float* in, float* out);
// The forms behind it, with bit-identical results: the portable one runs anywhere (and is the reference
// in tests); on x86-64 the SSE2 form is the baseline and the AVX form, taken where the processor has AVX,
// is the same code with newer instructions.
bool InvertMatrix4x4_FullPortable(const float* in, float* out);
#if defined(__SSE2__)
bool InvertMatrix4x4_FullSse2(const float* in, float* out);
bool InvertMatrix4x4_FullAvx(const float* in, float* out);
#endif

// Points with translation, and directions through the 3x3 part; in and out may be the same array.
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
