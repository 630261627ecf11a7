using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public partial struct Quaternion
    {
        const float DegreesPerRadian = 57.29578f;
        const float RadiansPerDegree = 0.017453292f;
        const float EqualityThreshold = 0.999999f;

        public float x;
        public float y;
        public float z;
        public float w;

        public Quaternion(float x, float y, float z, float w)
        {
            this.x = x;
            this.y = y;
            this.z = z;
            this.w = w;
        }

        public static Quaternion identity { get { return new Quaternion(0f, 0f, 0f, 1f); } }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    case 2: return z;
                    case 3: return w;
                    default: throw new IndexOutOfRangeException("Invalid Quaternion index!");
                }
            }
            set
            {
                switch (index)
                {
                    case 0: x = value; break;
                    case 1: y = value; break;
                    case 2: z = value; break;
                    case 3: w = value; break;
                    default: throw new IndexOutOfRangeException("Invalid Quaternion index!");
                }
            }
        }

        public static float Dot(Quaternion a, Quaternion b)
        {
            return (float)((double)a.x * b.x + (double)a.y * b.y + (double)a.z * b.z + (double)a.w * b.w);
        }

        public static float Angle(Quaternion a, Quaternion b)
        {
            float d = Dot(a, b);
            return (float)((double)Mathf.Acos(Mathf.Min(Mathf.Abs(d), 1f)) * 2.0 * DegreesPerRadian);
        }

        public static Quaternion operator *(Quaternion a, Quaternion b)
        {
            return new Quaternion(
                (float)((double)a.w * b.x + (double)a.x * b.w + (double)a.y * b.z - (double)a.z * b.y),
                (float)((double)a.w * b.y + (double)a.y * b.w + (double)a.z * b.x - (double)a.x * b.z),
                (float)((double)a.w * b.z + (double)a.z * b.w + (double)a.x * b.y - (double)a.y * b.x),
                (float)((double)a.w * b.w - (double)a.x * b.x - (double)a.y * b.y - (double)a.z * b.z));
        }

        public static Vector3 operator *(Quaternion q, Vector3 p)
        {
            float x2 = (float)(q.x * 2.0), y2 = (float)(q.y * 2.0), z2 = (float)(q.z * 2.0);
            float xx = (float)((double)q.x * x2), yy = (float)((double)q.y * y2), zz = (float)((double)q.z * z2);
            float xy = (float)((double)q.x * y2), xz = (float)((double)q.x * z2), yz = (float)((double)q.y * z2);
            float wx = (float)((double)q.w * x2), wy = (float)((double)q.w * y2), wz = (float)((double)q.w * z2);
            Vector3 result;
            result.x = (float)((1.0 - ((double)yy + zz)) * p.x + ((double)xy - wz) * p.y + ((double)xz + wy) * p.z);
            result.y = (float)(((double)xy + wz) * p.x + (1.0 - ((double)xx + zz)) * p.y + ((double)yz - wx) * p.z);
            result.z = (float)(((double)xz - wy) * p.x + ((double)yz + wx) * p.y + (1.0 - ((double)xx + yy)) * p.z);
            return result;
        }

        public static bool operator ==(Quaternion a, Quaternion b) { return Dot(a, b) > EqualityThreshold; }
        public static bool operator !=(Quaternion a, Quaternion b) { return Dot(a, b) <= EqualityThreshold; }

        public override bool Equals(object other)
        {
            if (!(other is Quaternion))
                return false;
            Quaternion q = (Quaternion)other;
            return x.Equals(q.x) && y.Equals(q.y) && z.Equals(q.z) && w.Equals(q.w);
        }

        public override int GetHashCode()
        {
            return FloatHash.Of(x) ^ (FloatHash.Of(y) << 2) ^ (FloatHash.Of(z) >> 2) ^ (FloatHash.Of(w) >> 1);
        }

        public override string ToString()
        {
            return string.Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})", new object[] { x, y, z, w });
        }

        public Vector3 eulerAngles
        {
            get { return Internal_ToEulerRad(this) * DegreesPerRadian; }
            set { this = Internal_FromEulerRad(value * RadiansPerDegree); }
        }

        public static Quaternion Euler(float x, float y, float z)
        {
            return Internal_FromEulerRad(new Vector3(x, y, z) * RadiansPerDegree);
        }

        public static Quaternion Euler(Vector3 euler) { return Internal_FromEulerRad(euler * RadiansPerDegree); }

        public static Quaternion AngleAxis(float angle, Vector3 axis) { return INTERNAL_CALL_AngleAxis(angle, ref axis); }

        public void ToAngleAxis(out float angle, out Vector3 axis)
        {
            Internal_ToAxisAngleRad(this, out axis, out angle);
            angle = (float)((double)angle * DegreesPerRadian);
        }

        public static Quaternion EulerRotation(float x, float y, float z) { return Internal_FromEulerRad(new Vector3(x, y, z)); }
        public static Quaternion EulerRotation(Vector3 euler) { return Internal_FromEulerRad(euler); }
        public static Quaternion EulerAngles(float x, float y, float z) { return Internal_FromEulerRad(new Vector3(x, y, z)); }
        public static Quaternion EulerAngles(Vector3 euler) { return Internal_FromEulerRad(euler); }
        public void SetEulerRotation(float x, float y, float z) { this = Internal_FromEulerRad(new Vector3(x, y, z)); }
        public void SetEulerRotation(Vector3 euler) { this = Internal_FromEulerRad(euler); }
        public void SetEulerAngles(float x, float y, float z) { this = Internal_FromEulerRad(new Vector3(x, y, z)); }
        public void SetEulerAngles(Vector3 euler) { this = Internal_FromEulerRad(euler); }
        public Vector3 ToEuler() { return Internal_ToEulerRad(this); }
        public Vector3 ToEulerAngles() { return Internal_ToEulerRad(this); }
        public static Vector3 ToEulerAngles(Quaternion rotation) { return Internal_ToEulerRad(rotation); }
        public void ToAxisAngle(out Vector3 axis, out float angle) { Internal_ToAxisAngleRad(this, out axis, out angle); }
        public static Quaternion AxisAngle(Vector3 axis, float angle) { return INTERNAL_CALL_AxisAngle(ref axis, angle); }
        public void SetAxisAngle(Vector3 axis, float angle) { this = AxisAngle(axis, angle); }

        public static Quaternion FromToRotation(Vector3 from, Vector3 to)
        {
            return INTERNAL_CALL_FromToRotation(ref from, ref to);
        }

        public void SetFromToRotation(Vector3 from, Vector3 to) { this = FromToRotation(from, to); }

        public static Quaternion LookRotation(Vector3 forward, Vector3 upwards)
        {
            return INTERNAL_CALL_LookRotation(ref forward, ref upwards);
        }

        public static Quaternion LookRotation(Vector3 forward) { return LookRotation(forward, Vector3.up); }
        public void SetLookRotation(Vector3 view) { SetLookRotation(view, Vector3.up); }
        public void SetLookRotation(Vector3 view, Vector3 up) { this = LookRotation(view, up); }

        public static Quaternion Slerp(Quaternion from, Quaternion to, float t) { return INTERNAL_CALL_Slerp(ref from, ref to, t); }
        public static Quaternion Lerp(Quaternion from, Quaternion to, float t) { return INTERNAL_CALL_Lerp(ref from, ref to, t); }
        public static Quaternion Inverse(Quaternion rotation) { return INTERNAL_CALL_Inverse(ref rotation); }

        static Vector3 Internal_ToEulerRad(Quaternion rotation) { return INTERNAL_CALL_Internal_ToEulerRad(ref rotation); }
        static Quaternion Internal_FromEulerRad(Vector3 euler) { return INTERNAL_CALL_Internal_FromEulerRad(ref euler); }

        static void Internal_ToAxisAngleRad(Quaternion q, out Vector3 axis, out float angle)
        {
            INTERNAL_CALL_Internal_ToAxisAngleRad(ref q, out axis, out angle);
        }
    }
}
