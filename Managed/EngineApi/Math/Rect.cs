using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Rect
    {
        float m_XMin;
        float m_YMin;
        float m_Width;
        float m_Height;

        public Rect(float left, float top, float width, float height)
        {
            m_XMin = left;
            m_YMin = top;
            m_Width = width;
            m_Height = height;
        }

        public Rect(Rect source)
        {
            m_XMin = source.m_XMin;
            m_YMin = source.m_YMin;
            m_Width = source.m_Width;
            m_Height = source.m_Height;
        }

        public static Rect MinMaxRect(float left, float top, float right, float bottom)
        {
            return new Rect(left, top, (float)((double)right - left), (float)((double)bottom - top));
        }

        public float x { get { return m_XMin; } set { m_XMin = value; } }
        public float y { get { return m_YMin; } set { m_YMin = value; } }
        public float width { get { return m_Width; } set { m_Width = value; } }
        public float height { get { return m_Height; } set { m_Height = value; } }

        public float xMin
        {
            get { return m_XMin; }
            set
            {
                float right = xMax;
                m_XMin = value;
                m_Width = (float)((double)right - m_XMin);
            }
        }

        public float yMin
        {
            get { return m_YMin; }
            set
            {
                float bottom = yMax;
                m_YMin = value;
                m_Height = (float)((double)bottom - m_YMin);
            }
        }

        public float xMax
        {
            get { return (float)((double)m_Width + m_XMin); }
            set { m_Width = (float)((double)value - m_XMin); }
        }

        public float yMax
        {
            get { return (float)((double)m_Height + m_YMin); }
            set { m_Height = (float)((double)value - m_YMin); }
        }

        public float left { get { return m_XMin; } }
        public float top { get { return m_YMin; } }
        public float right { get { return (float)((double)m_XMin + m_Width); } }
        public float bottom { get { return (float)((double)m_YMin + m_Height); } }

        // Half-open: the left and top edges are inside, the right and bottom edges are not.
        public bool Contains(Vector2 point) { return ContainsXY(point.x, point.y); }
        public bool Contains(Vector3 point) { return ContainsXY(point.x, point.y); }

        bool ContainsXY(float px, float py)
        {
            if (!(px >= xMin))
                return false;
            if (!(px < xMax))
                return false;
            if (!(py >= yMin))
                return false;
            return py < yMax;
        }

        public static bool operator ==(Rect a, Rect b)
        {
            return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
        }

        public static bool operator !=(Rect a, Rect b) { return !(a == b); }

        public override bool Equals(object other)
        {
            if (!(other is Rect))
                return false;
            Rect r = (Rect)other;
            return x.Equals(r.x) && y.Equals(r.y) && width.Equals(r.width) && height.Equals(r.height);
        }

        public override int GetHashCode()
        {
            return FloatHash.Of(x) ^ (FloatHash.Of(width) << 2) ^ (FloatHash.Of(y) >> 2) ^ (FloatHash.Of(height) >> 1);
        }

        public override string ToString()
        {
            return string.Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", new object[] { x, y, width, height });
        }
    }
}
