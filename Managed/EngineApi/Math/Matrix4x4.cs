using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // Sixteen floats stored column by column: element (row r, column c) is number r + 4c.
    [StructLayout(LayoutKind.Sequential)]
    public partial struct Matrix4x4
    {
        public float m00;
        public float m10;
        public float m20;
        public float m30;
        public float m01;
        public float m11;
        public float m21;
        public float m31;
        public float m02;
        public float m12;
        public float m22;
        public float m32;
        public float m03;
        public float m13;
        public float m23;
        public float m33;

        public float this[int row, int column]
        {
            get { return this[row + column * 4]; }
            set { this[row + column * 4] = value; }
        }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return m00;
                    case 1: return m10;
                    case 2: return m20;
                    case 3: return m30;
                    case 4: return m01;
                    case 5: return m11;
                    case 6: return m21;
                    case 7: return m31;
                    case 8: return m02;
                    case 9: return m12;
                    case 10: return m22;
                    case 11: return m32;
                    case 12: return m03;
                    case 13: return m13;
                    case 14: return m23;
                    case 15: return m33;
                    default: throw new IndexOutOfRangeException("Invalid matrix index!");
                }
            }
            set
            {
                switch (index)
                {
                    case 0: m00 = value; break;
                    case 1: m10 = value; break;
                    case 2: m20 = value; break;
                    case 3: m30 = value; break;
                    case 4: m01 = value; break;
                    case 5: m11 = value; break;
                    case 6: m21 = value; break;
                    case 7: m31 = value; break;
                    case 8: m02 = value; break;
                    case 9: m12 = value; break;
                    case 10: m22 = value; break;
                    case 11: m32 = value; break;
                    case 12: m03 = value; break;
                    case 13: m13 = value; break;
                    case 14: m23 = value; break;
                    case 15: m33 = value; break;
                    default: throw new IndexOutOfRangeException("Invalid matrix index!");
                }
            }
        }

        public Matrix4x4 inverse { get { return Inverse(this); } }
        public Matrix4x4 transpose { get { return Transpose(this); } }

        public static Matrix4x4 Inverse(Matrix4x4 m) { return INTERNAL_CALL_Inverse(ref m); }
        public static Matrix4x4 Transpose(Matrix4x4 m) { return INTERNAL_CALL_Transpose(ref m); }
        public static bool Invert(Matrix4x4 inMatrix, out Matrix4x4 dest) { return INTERNAL_CALL_Invert(ref inMatrix, out dest); }

        public static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s) { return INTERNAL_CALL_TRS(ref pos, ref q, ref s); }
        public void SetTRS(Vector3 pos, Quaternion q, Vector3 s) { this = TRS(pos, q, s); }

        public static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
        {
            return INTERNAL_CALL_Ortho(left, right, bottom, top, zNear, zFar);
        }

        public static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar)
        {
            return INTERNAL_CALL_Perspective(fov, aspect, zNear, zFar);
        }

        public Vector4 GetColumn(int i) { return new Vector4(this[0, i], this[1, i], this[2, i], this[3, i]); }
        public Vector4 GetRow(int i) { return new Vector4(this[i, 0], this[i, 1], this[i, 2], this[i, 3]); }

        public void SetColumn(int i, Vector4 v)
        {
            this[0, i] = v.x;
            this[1, i] = v.y;
            this[2, i] = v.z;
            this[3, i] = v.w;
        }

        public void SetRow(int i, Vector4 v)
        {
            this[i, 0] = v.x;
            this[i, 1] = v.y;
            this[i, 2] = v.z;
            this[i, 3] = v.w;
        }

        public Vector3 MultiplyPoint(Vector3 v)
        {
            Vector3 result;
            result.x = (float)((double)m00 * v.x + (double)m01 * v.y + (double)m02 * v.z + m03);
            result.y = (float)((double)m10 * v.x + (double)m11 * v.y + (double)m12 * v.z + m13);
            result.z = (float)((double)m20 * v.x + (double)m21 * v.y + (double)m22 * v.z + m23);
            float w = (float)((double)m30 * v.x + (double)m31 * v.y + (double)m32 * v.z + m33);
            w = (float)(1.0 / w);
            result.x = (float)((double)result.x * w);
            result.y = (float)((double)result.y * w);
            result.z = (float)((double)result.z * w);
            return result;
        }

        public Vector3 MultiplyPoint3x4(Vector3 v)
        {
            Vector3 result;
            result.x = (float)((double)m00 * v.x + (double)m01 * v.y + (double)m02 * v.z + m03);
            result.y = (float)((double)m10 * v.x + (double)m11 * v.y + (double)m12 * v.z + m13);
            result.z = (float)((double)m20 * v.x + (double)m21 * v.y + (double)m22 * v.z + m23);
            return result;
        }

        public Vector3 MultiplyVector(Vector3 v)
        {
            Vector3 result;
            result.x = (float)((double)m00 * v.x + (double)m01 * v.y + (double)m02 * v.z);
            result.y = (float)((double)m10 * v.x + (double)m11 * v.y + (double)m12 * v.z);
            result.z = (float)((double)m20 * v.x + (double)m21 * v.y + (double)m22 * v.z);
            return result;
        }

        public static Matrix4x4 Scale(Vector3 v)
        {
            Matrix4x4 m = new Matrix4x4();
            m.m00 = v.x;
            m.m11 = v.y;
            m.m22 = v.z;
            m.m33 = 1f;
            return m;
        }

        public static Matrix4x4 zero { get { return new Matrix4x4(); } }

        public static Matrix4x4 identity
        {
            get
            {
                Matrix4x4 m = new Matrix4x4();
                m.m00 = 1f;
                m.m11 = 1f;
                m.m22 = 1f;
                m.m33 = 1f;
                return m;
            }
        }

        // Written out element by element: each element is one double sum rounded once.
        public static Matrix4x4 operator *(Matrix4x4 lhs, Matrix4x4 rhs)
        {
            Matrix4x4 result = new Matrix4x4();
            result.m00 = (float)((double)lhs.m00 * rhs.m00 + (double)lhs.m01 * rhs.m10 + (double)lhs.m02 * rhs.m20 + (double)lhs.m03 * rhs.m30);
            result.m01 = (float)((double)lhs.m00 * rhs.m01 + (double)lhs.m01 * rhs.m11 + (double)lhs.m02 * rhs.m21 + (double)lhs.m03 * rhs.m31);
            result.m02 = (float)((double)lhs.m00 * rhs.m02 + (double)lhs.m01 * rhs.m12 + (double)lhs.m02 * rhs.m22 + (double)lhs.m03 * rhs.m32);
            result.m03 = (float)((double)lhs.m00 * rhs.m03 + (double)lhs.m01 * rhs.m13 + (double)lhs.m02 * rhs.m23 + (double)lhs.m03 * rhs.m33);
            result.m10 = (float)((double)lhs.m10 * rhs.m00 + (double)lhs.m11 * rhs.m10 + (double)lhs.m12 * rhs.m20 + (double)lhs.m13 * rhs.m30);
            result.m11 = (float)((double)lhs.m10 * rhs.m01 + (double)lhs.m11 * rhs.m11 + (double)lhs.m12 * rhs.m21 + (double)lhs.m13 * rhs.m31);
            result.m12 = (float)((double)lhs.m10 * rhs.m02 + (double)lhs.m11 * rhs.m12 + (double)lhs.m12 * rhs.m22 + (double)lhs.m13 * rhs.m32);
            result.m13 = (float)((double)lhs.m10 * rhs.m03 + (double)lhs.m11 * rhs.m13 + (double)lhs.m12 * rhs.m23 + (double)lhs.m13 * rhs.m33);
            result.m20 = (float)((double)lhs.m20 * rhs.m00 + (double)lhs.m21 * rhs.m10 + (double)lhs.m22 * rhs.m20 + (double)lhs.m23 * rhs.m30);
            result.m21 = (float)((double)lhs.m20 * rhs.m01 + (double)lhs.m21 * rhs.m11 + (double)lhs.m22 * rhs.m21 + (double)lhs.m23 * rhs.m31);
            result.m22 = (float)((double)lhs.m20 * rhs.m02 + (double)lhs.m21 * rhs.m12 + (double)lhs.m22 * rhs.m22 + (double)lhs.m23 * rhs.m32);
            result.m23 = (float)((double)lhs.m20 * rhs.m03 + (double)lhs.m21 * rhs.m13 + (double)lhs.m22 * rhs.m23 + (double)lhs.m23 * rhs.m33);
            result.m30 = (float)((double)lhs.m30 * rhs.m00 + (double)lhs.m31 * rhs.m10 + (double)lhs.m32 * rhs.m20 + (double)lhs.m33 * rhs.m30);
            result.m31 = (float)((double)lhs.m30 * rhs.m01 + (double)lhs.m31 * rhs.m11 + (double)lhs.m32 * rhs.m21 + (double)lhs.m33 * rhs.m31);
            result.m32 = (float)((double)lhs.m30 * rhs.m02 + (double)lhs.m31 * rhs.m12 + (double)lhs.m32 * rhs.m22 + (double)lhs.m33 * rhs.m32);
            result.m33 = (float)((double)lhs.m30 * rhs.m03 + (double)lhs.m31 * rhs.m13 + (double)lhs.m32 * rhs.m23 + (double)lhs.m33 * rhs.m33);
            return result;
        }

        public static Vector4 operator *(Matrix4x4 lhs, Vector4 v)
        {
            Vector4 result;
            result.x = (float)((double)lhs.m00 * v.x + (double)lhs.m01 * v.y + (double)lhs.m02 * v.z + (double)lhs.m03 * v.w);
            result.y = (float)((double)lhs.m10 * v.x + (double)lhs.m11 * v.y + (double)lhs.m12 * v.z + (double)lhs.m13 * v.w);
            result.z = (float)((double)lhs.m20 * v.x + (double)lhs.m21 * v.y + (double)lhs.m22 * v.z + (double)lhs.m23 * v.w);
            result.w = (float)((double)lhs.m30 * v.x + (double)lhs.m31 * v.y + (double)lhs.m32 * v.z + (double)lhs.m33 * v.w);
            return result;
        }

        public override string ToString()
        {
            return string.Format("{0:F5}\t{1:F5}\t{2:F5}\t{3:F5}\n{4:F5}\t{5:F5}\t{6:F5}\t{7:F5}\n{8:F5}\t{9:F5}\t{10:F5}\t{11:F5}\n{12:F5}\t{13:F5}\t{14:F5}\t{15:F5}\n", new object[] { m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33 });
        }
    }
}
