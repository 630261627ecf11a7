using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector4
    {
        const float EqualityThreshold = 9.99999944e-11f;
        const float NormalizeThreshold = 1e-5f;

        public float x;
        public float y;
        public float z;
        public float w;

        public Vector4(float x, float y, float z, float w)
        {
            this.x = x;
            this.y = y;
            this.z = z;
            this.w = w;
        }

        public Vector4(float x, float y, float z) : this(x, y, z, 0f) { }
        public Vector4(float x, float y) : this(x, y, 0f, 0f) { }

        public static Vector4 zero { get { return new Vector4(0f, 0f, 0f, 0f); } }
        public static Vector4 one { get { return new Vector4(1f, 1f, 1f, 1f); } }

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
                    default: throw new IndexOutOfRangeException("Invalid Vector4 index!");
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
                    default: throw new IndexOutOfRangeException("Invalid Vector4 index!");
                }
            }
        }

        public static Vector4 Lerp(Vector4 from, Vector4 to, float t)
        {
            t = Mathf.Clamp01(t);
            return to * t + from * (float)(1.0 - t);
        }

        public static Vector4 Scale(Vector4 a, Vector4 b)
        {
            return new Vector4((float)((double)a.x * b.x), (float)((double)a.y * b.y), (float)((double)a.z * b.z),
                               (float)((double)a.w * b.w));
        }

        public void Scale(Vector4 scale) { this = Scale(this, scale); }

        public static Vector4 Normalize(Vector4 a)
        {
            float m = Magnitude(a);
            if (m > NormalizeThreshold)
                return a / m;
            return zero;
        }

        public void Normalize() { this = Normalize(this); }
        public Vector4 normalized { get { return Normalize(this); } }

        public static float Dot(Vector4 a, Vector4 b)
        {
            return (float)((double)a.x * b.x + (double)a.y * b.y + (double)a.z * b.z + (double)a.w * b.w);
        }

        public static Vector4 Project(Vector4 a, Vector4 onNormal)
        {
            return onNormal * Dot(a, onNormal) / Dot(onNormal, onNormal);
        }

        public static float Distance(Vector4 a, Vector4 b) { return Magnitude(a - b); }
        public static float Magnitude(Vector4 a) { return Mathf.Sqrt(Dot(a, a)); }
        public float magnitude { get { return Mathf.Sqrt(Dot(this, this)); } }
        public static float SqrMagnitude(Vector4 a) { return Dot(a, a); }
        public float sqrMagnitude { get { return Dot(this, this); } }
        public float SqrMagnitude() { return Dot(this, this); }

        public static Vector4 operator +(Vector4 a, Vector4 b)
        {
            return new Vector4((float)((double)a.x + b.x), (float)((double)a.y + b.y), (float)((double)a.z + b.z),
                               (float)((double)a.w + b.w));
        }

        public static Vector4 operator -(Vector4 a, Vector4 b)
        {
            return new Vector4((float)((double)a.x - b.x), (float)((double)a.y - b.y), (float)((double)a.z - b.z),
                               (float)((double)a.w - b.w));
        }

        public static Vector4 operator -(Vector4 a) { return new Vector4(-a.x, -a.y, -a.z, -a.w); }

        public static Vector4 operator *(Vector4 a, float d)
        {
            return new Vector4((float)((double)a.x * d), (float)((double)a.y * d), (float)((double)a.z * d),
                               (float)((double)a.w * d));
        }

        public static Vector4 operator *(float d, Vector4 a) { return a * d; }

        public static Vector4 operator /(Vector4 a, float d)
        {
            return new Vector4((float)((double)a.x / d), (float)((double)a.y / d), (float)((double)a.z / d),
                               (float)((double)a.w / d));
        }

        public static bool operator ==(Vector4 lhs, Vector4 rhs) { return SqrMagnitude(lhs - rhs) < EqualityThreshold; }
        public static bool operator !=(Vector4 lhs, Vector4 rhs) { return SqrMagnitude(lhs - rhs) >= EqualityThreshold; }

        public static implicit operator Vector4(Vector3 v) { return new Vector4(v.x, v.y, v.z, 0f); }
        public static implicit operator Vector3(Vector4 v) { return new Vector3(v.x, v.y, v.z); }

        public override bool Equals(object other)
        {
            if (!(other is Vector4))
                return false;
            Vector4 v = (Vector4)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z) && w.Equals(v.w);
        }

        public override int GetHashCode()
        {
            return FloatHash.Of(x) ^ (FloatHash.Of(y) << 2) ^ (FloatHash.Of(z) >> 2) ^ (FloatHash.Of(w) >> 1);
        }

        public override string ToString()
        {
            return string.Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})", new object[] { x, y, z, w });
        }
    }
}
