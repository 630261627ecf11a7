using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public partial struct Vector3
    {
        const float EqualityThreshold = 9.99999944e-11f;
        const float NormalizeThreshold = 1e-5f;
        const float ProjectThreshold = 1.401298e-45f;
        const float DegreesPerRadian = 57.29578f;

        public float x;
        public float y;
        public float z;

        public Vector3(float x, float y, float z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
        }

        public Vector3(float x, float y)
        {
            this.x = x;
            this.y = y;
            z = 0f;
        }

        public static Vector3 zero { get { return new Vector3(0f, 0f, 0f); } }
        public static Vector3 one { get { return new Vector3(1f, 1f, 1f); } }
        public static Vector3 forward { get { return new Vector3(0f, 0f, 1f); } }
        public static Vector3 back { get { return new Vector3(0f, 0f, -1f); } }
        public static Vector3 up { get { return new Vector3(0f, 1f, 0f); } }
        public static Vector3 down { get { return new Vector3(0f, -1f, 0f); } }
        public static Vector3 right { get { return new Vector3(1f, 0f, 0f); } }
        public static Vector3 left { get { return new Vector3(-1f, 0f, 0f); } }
        public static Vector3 forwardAxis { get { return new Vector3(0f, 0f, 1f); } }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    case 2: return z;
                    default: throw new IndexOutOfRangeException(FloatHash.IndexMessage);
                }
            }
            set
            {
                switch (index)
                {
                    case 0: x = value; break;
                    case 1: y = value; break;
                    case 2: z = value; break;
                    default: throw new IndexOutOfRangeException(FloatHash.IndexMessage);
                }
            }
        }

        public static Vector3 operator +(Vector3 a, Vector3 b)
        {
            return new Vector3((float)((double)a.x + b.x), (float)((double)a.y + b.y), (float)((double)a.z + b.z));
        }

        public static Vector3 operator -(Vector3 a, Vector3 b)
        {
            return new Vector3((float)((double)a.x - b.x), (float)((double)a.y - b.y), (float)((double)a.z - b.z));
        }

        public static Vector3 operator -(Vector3 a) { return new Vector3(-a.x, -a.y, -a.z); }

        public static Vector3 operator *(Vector3 a, float d)
        {
            return new Vector3((float)((double)a.x * d), (float)((double)a.y * d), (float)((double)a.z * d));
        }

        public static Vector3 operator *(float d, Vector3 a) { return a * d; }

        public static Vector3 operator /(Vector3 a, float d)
        {
            return new Vector3((float)((double)a.x / d), (float)((double)a.y / d), (float)((double)a.z / d));
        }

        public static Vector3 Scale(Vector3 a, Vector3 b)
        {
            return new Vector3((float)((double)a.x * b.x), (float)((double)a.y * b.y), (float)((double)a.z * b.z));
        }

        public void Scale(Vector3 s)
        {
            x = (float)((double)x * s.x);
            y = (float)((double)y * s.y);
            z = (float)((double)z * s.z);
        }

        public static float Dot(Vector3 a, Vector3 b)
        {
            return (float)((double)a.x * b.x + (double)a.y * b.y + (double)a.z * b.z);
        }

        public static Vector3 Cross(Vector3 a, Vector3 b)
        {
            return new Vector3((float)((double)a.y * b.z - (double)a.z * b.y),
                               (float)((double)a.z * b.x - (double)a.x * b.z),
                               (float)((double)a.x * b.y - (double)a.y * b.x));
        }

        public float magnitude { get { return Mathf.Sqrt(sqrMagnitude); } }
        public static float Magnitude(Vector3 a) { return a.magnitude; }
        public float sqrMagnitude { get { return (float)((double)x * x + (double)y * y + (double)z * z); } }
        public static float SqrMagnitude(Vector3 a) { return a.sqrMagnitude; }

        public static float Distance(Vector3 a, Vector3 b)
        {
            return new Vector3((float)((double)a.x - b.x), (float)((double)a.y - b.y), (float)((double)a.z - b.z)).magnitude;
        }

        public static Vector3 Normalize(Vector3 v)
        {
            float m = Magnitude(v);
            if (m > NormalizeThreshold)
                return v / m;
            return zero;
        }

        public void Normalize() { this = Normalize(this); }
        public Vector3 normalized { get { return Normalize(this); } }

        public static Vector3 Lerp(Vector3 from, Vector3 to, float t)
        {
            t = Mathf.Clamp01(t);
            Vector3 p = to * t;
            Vector3 q = from * (float)(1.0 - t);
            return p + q;
        }

        public static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal)
        {
            return (float)(-2.0 * Dot(inNormal, inDirection)) * inNormal + inDirection;
        }

        public static Vector3 Project(Vector3 vector, Vector3 onNormal)
        {
            float n = Dot(onNormal, onNormal);
            if (n < ProjectThreshold)
                return zero;
            return onNormal * Dot(vector, onNormal) / n;
        }

        public static Vector3 Exclude(Vector3 excludeThis, Vector3 fromThat)
        {
            return fromThat - Project(fromThat, excludeThis);
        }

        public static float Angle(Vector3 from, Vector3 to)
        {
            return (float)((double)AngleBetween(from, to) * DegreesPerRadian);
        }

        public static float AngleBetween(Vector3 from, Vector3 to)
        {
            float c = Dot(from.normalized, to.normalized);
            c = Mathf.Clamp(c, -1f, 1f);
            return Mathf.Acos(c);
        }

        public static Vector3 Min(Vector3 a, Vector3 b)
        {
            return new Vector3(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y), Mathf.Min(a.z, b.z));
        }

        public static Vector3 Max(Vector3 a, Vector3 b)
        {
            return new Vector3(Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y), Mathf.Max(a.z, b.z));
        }

        public static bool operator ==(Vector3 a, Vector3 b) { return SqrMagnitude(a - b) < EqualityThreshold; }
        public static bool operator !=(Vector3 a, Vector3 b) { return SqrMagnitude(a - b) >= EqualityThreshold; }

        public override bool Equals(object other)
        {
            if (!(other is Vector3))
                return false;
            Vector3 v = (Vector3)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z);
        }

        public override int GetHashCode()
        {
            return FloatHash.Of(x) ^ (FloatHash.Of(y) << 2) ^ (FloatHash.Of(z) >> 2);
        }

        public override string ToString()
        {
            return string.Format("({0:F1}, {1:F1}, {2:F1})", x, y, z);
        }

        public static Vector3 Slerp(Vector3 from, Vector3 to, float t)
        {
            return INTERNAL_CALL_Slerp(ref from, ref to, t);
        }

        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent)
        {
            Internal_OrthoNormalize2(ref normal, ref tangent);
        }

        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent, ref Vector3 binormal)
        {
            Internal_OrthoNormalize3(ref normal, ref tangent, ref binormal);
        }

        static void Internal_OrthoNormalize2(ref Vector3 normal, ref Vector3 tangent)
        {
            INTERNAL_CALL_Internal_OrthoNormalize2(ref normal, ref tangent);
        }

        static void Internal_OrthoNormalize3(ref Vector3 normal, ref Vector3 tangent, ref Vector3 binormal)
        {
            INTERNAL_CALL_Internal_OrthoNormalize3(ref normal, ref tangent, ref binormal);
        }

        public static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta)
        {
            return INTERNAL_CALL_RotateTowards(ref current, ref target, maxRadiansDelta, maxMagnitudeDelta);
        }
    }
}
