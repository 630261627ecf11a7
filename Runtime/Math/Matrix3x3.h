#pragma once

#include "Runtime/Math/Vector3.h"

struct Matrix4x4f;

// Column-major: element (row, column) is m_Data[column * 3 + row].
struct Matrix3x3f
{
    float m_Data[9];

    constexpr Matrix3x3f() : m_Data{1, 0, 0, 0, 1, 0, 0, 0, 1} {}
    // The upper-left 3x3 part.
    explicit Matrix3x3f(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[column * 3 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 3 + row]; }
    float& operator[](int i) { return m_Data[i]; }
    const float& operator[](int i) const { return m_Data[i]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // The three vectors as columns.
    Matrix3x3f& SetOrthoNormalBasis(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ);
    // The three vectors as rows.
    Matrix3x3f& SetOrthoNormalBasisInverse(const Vector3f& inX, const Vector3f& inY, const Vector3f& inZ);
    Matrix3x3f& SetScale(const Vector3f& scale);
    // Counter-clockwise rotation about a unit axis.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // Maps the unit vector from onto the unit vector to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    Matrix3x3f& Transpose();
    // False leaves the matrix unchanged.
    bool Invert();
    void InvertTranspose();

    Matrix3x3f& operator*=(const Matrix3x3f& other);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f MultiplyPoint3(const Vector3f& v) const { return MultiplyVector3(v); }
};

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);

// Euler angles (radians, applied z, x, y) of a rotation matrix; false at the gimbal poles.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
// False leaves out unwritten.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* out);
