using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // An axis-aligned box as centre and extents (half the size on each axis).
    [StructLayout(LayoutKind.Sequential)]
    public partial struct Bounds
    {
        Vector3 m_Center;
        Vector3 m_Extents;

        public Bounds(Vector3 center, Vector3 size)
        {
            m_Center = center;
            m_Extents = size * 0.5f;
        }

        public Vector3 center { get { return m_Center; } set { m_Center = value; } }
        public Vector3 size { get { return m_Extents * 2f; } set { m_Extents = value * 0.5f; } }
        public Vector3 extents { get { return m_Extents; } set { m_Extents = value; } }
        public Vector3 min { get { return center - extents; } set { SetMinMax(value, max); } }
        public Vector3 max { get { return center + extents; } set { SetMinMax(min, value); } }

        public void SetMinMax(Vector3 min, Vector3 max)
        {
            extents = (max - min) * 0.5f;
            center = min + extents;
        }

        public void Encapsulate(Vector3 point) { SetMinMax(Vector3.Min(min, point), Vector3.Max(max, point)); }

        public void Encapsulate(Bounds bounds)
        {
            Encapsulate(bounds.center - bounds.extents);
            Encapsulate(bounds.center + bounds.extents);
        }

        public void Expand(float amount)
        {
            amount = (float)((double)amount * 0.5);
            extents = extents + new Vector3(amount, amount, amount);
        }

        public void Expand(Vector3 amount) { extents = extents + amount * 0.5f; }

        // Each test also rejects on a NaN operand, so a box with a NaN corner meets nothing.
        public bool Intersects(Bounds bounds)
        {
            if (!(min.x <= bounds.max.x) || !(max.x >= bounds.min.x))
                return false;
            if (!(min.y <= bounds.max.y) || !(max.y >= bounds.min.y))
                return false;
            return min.z <= bounds.max.z && max.z >= bounds.min.z;
        }

        static bool Internal_Contains(Bounds box, Vector3 point) { return INTERNAL_CALL_Internal_Contains(ref box, ref point); }
        static float Internal_SqrDistance(Bounds box, Vector3 point) { return INTERNAL_CALL_Internal_SqrDistance(ref box, ref point); }

        static bool Internal_IntersectRay(ref Ray ray, ref Bounds box, out float distance)
        {
            return INTERNAL_CALL_Internal_IntersectRay(ref ray, ref box, out distance);
        }

        public bool Contains(Vector3 point) { return Internal_Contains(this, point); }
        public float SqrDistance(Vector3 point) { return Internal_SqrDistance(this, point); }

        public bool IntersectRay(Ray ray)
        {
            float distance;
            return Internal_IntersectRay(ref ray, ref this, out distance);
        }

        public bool IntersectRay(Ray ray, out float distance) { return Internal_IntersectRay(ref ray, ref this, out distance); }

        public override string ToString()
        {
            return string.Format("Center: {0}, Extents: {1}", m_Center, m_Extents);
        }
    }

    // An origin and a direction, the direction stored normalised.
    [StructLayout(LayoutKind.Sequential)]
    public struct Ray
    {
        Vector3 m_Origin;
        Vector3 m_Direction;

        public Ray(Vector3 origin, Vector3 direction)
        {
            m_Origin = origin;
            m_Direction = direction.normalized;
        }

        public Vector3 origin { get { return m_Origin; } set { m_Origin = value; } }
        public Vector3 direction { get { return m_Direction; } set { m_Direction = value.normalized; } }

        public Vector3 GetPoint(float distance) { return m_Origin + m_Direction * distance; }

        public override string ToString()
        {
            return string.Format("Origin: {0}, Dir: {1}", m_Origin, m_Direction);
        }
    }

    // The points p with Dot(normal, p) + distance = 0; the positive side is where the sum is above 0.
    [StructLayout(LayoutKind.Sequential)]
    public struct Plane
    {
        Vector3 m_Normal;
        float m_Distance;

        public Plane(Vector3 inNormal, Vector3 inPoint)
        {
            m_Normal = Vector3.Normalize(inNormal);
            m_Distance = -Vector3.Dot(inNormal, inPoint);
        }

        public Plane(Vector3 inNormal, float d)
        {
            m_Normal = Vector3.Normalize(inNormal);
            m_Distance = d;
        }

        public Plane(Vector3 a, Vector3 b, Vector3 c)
        {
            m_Normal = Vector3.Normalize(Vector3.Cross(b - a, c - a));
            m_Distance = -Vector3.Dot(m_Normal, a);
        }

        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }

        public void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) { this = new Plane(inNormal, inPoint); }
        public void Set3Points(Vector3 a, Vector3 b, Vector3 c) { this = new Plane(a, b, c); }

        public float GetDistanceToPoint(Vector3 inPt) { return (float)((double)Vector3.Dot(m_Normal, inPt) + m_Distance); }
        public bool GetSide(Vector3 inPt) { return GetDistanceToPoint(inPt) > 0f; }

        public bool SameSide(Vector3 inPt0, Vector3 inPt1)
        {
            float s0 = GetDistanceToPoint(inPt0);
            float s1 = GetDistanceToPoint(inPt1);
            return (s0 > 0f && s1 > 0f) || (s0 < 0f && s1 < 0f);
        }

        public bool Raycast(Ray ray, out float enter)
        {
            float vdot = Vector3.Dot(ray.direction, m_Normal);
            float ndot = (float)(-(double)Vector3.Dot(ray.origin, m_Normal) - m_Distance);
            if (Mathf.Approximately(vdot, 0f))
            {
                enter = 0f;
                return false;
            }
            enter = (float)((double)ndot / vdot);
            return enter > 0f;
        }
    }
}
