using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Vector2
    {
        const float EqualityThreshold = 9.99999944e-11f;

        public float x;
        public float y;

        public Vector2(float x, float y)
        {
            this.x = x;
            this.y = y;
        }

        public static Vector2 zero { get { return new Vector2(0f, 0f); } }
        public static Vector2 up { get { return new Vector2(0f, 1f); } }
        public static Vector2 right { get { return new Vector2(1f, 0f); } }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    default: throw new IndexOutOfRangeException("Invalid Vector2 index!");
                }
            }
            set
            {
                switch (index)
                {
                    case 0: x = value; break;
                    case 1: y = value; break;
                    default: throw new IndexOutOfRangeException("Invalid Vector2 index!");
                }
            }
        }

        public static Vector2 operator +(Vector2 a, Vector2 b)
        {
            return new Vector2((float)((double)a.x + b.x), (float)((double)a.y + b.y));
        }

        public static Vector2 operator -(Vector2 a, Vector2 b)
        {
            return new Vector2((float)((double)a.x - b.x), (float)((double)a.y - b.y));
        }

        public static Vector2 operator -(Vector2 a) { return new Vector2(-a.x, -a.y); }

        public static Vector2 operator *(Vector2 a, float d)
        {
            return new Vector2((float)((double)a.x * d), (float)((double)a.y * d));
        }

        public static Vector2 operator *(float d, Vector2 a) { return a * d; }

        public static Vector2 operator /(Vector2 a, float d)
        {
            return new Vector2((float)((double)a.x / d), (float)((double)a.y / d));
        }

        public static Vector2 Scale(Vector2 a, Vector2 b)
        {
            return new Vector2((float)((double)a.x * b.x), (float)((double)a.y * b.y));
        }

        public static float Dot(Vector2 a, Vector2 b) { return (float)((double)a.x * b.x + (double)a.y * b.y); }

        public float magnitude { get { return Mathf.Sqrt(sqrMagnitude); } }
        public float sqrMagnitude { get { return (float)((double)x * x + (double)y * y); } }
        public float SqrMagnitude() { return sqrMagnitude; }
        public static float SqrMagnitude(Vector2 a) { return a.sqrMagnitude; }
        public static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude; }

        public static implicit operator Vector2(Vector3 v) { return new Vector2(v.x, v.y); }
        public static implicit operator Vector3(Vector2 v) { return new Vector3(v.x, v.y, 0f); }

        public static bool operator ==(Vector2 a, Vector2 b) { return SqrMagnitude(a - b) < EqualityThreshold; }
        public static bool operator !=(Vector2 a, Vector2 b) { return SqrMagnitude(a - b) >= EqualityThreshold; }

        public override bool Equals(object other)
        {
            if (!(other is Vector2))
                return false;
            Vector2 v = (Vector2)other;
            return x.Equals(v.x) && y.Equals(v.y);
        }

        public override int GetHashCode() { return FloatHash.Of(x) ^ (FloatHash.Of(y) << 2); }

        public override string ToString()
        {
            return string.Format("({0:F1}, {1:F1})", x, y);
        }
    }
}
