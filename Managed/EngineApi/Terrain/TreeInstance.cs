using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // One tree placed on a terrain, position in terrain space 0..1. Crosses to the native terrain
    // by value, so its layout is fixed.
    [StructLayout(LayoutKind.Sequential)]
    public struct TreeInstance : IComparable
    {
        internal Vector3 m_Position;
        internal float m_WidthScale;
        internal float m_HeightScale;
        internal Color32 m_Color;
        internal Color32 m_LightmapColor;
        internal int m_PrototypeIndex;
        internal float m_TemporaryDistance;

        public Vector3 position { get { return m_Position; } set { m_Position = value; } }
        public float widthScale { get { return m_WidthScale; } set { m_WidthScale = value; } }
        public float heightScale { get { return m_HeightScale; } set { m_HeightScale = value; } }
        public Color color { get { return m_Color; } set { m_Color = value; } }
        public Color lightmapColor { get { return m_LightmapColor; } set { m_LightmapColor = value; } }
        public int prototypeIndex { get { return m_PrototypeIndex; } set { m_PrototypeIndex = value; } }
        public float temporaryDistance { get { return m_TemporaryDistance; } set { m_TemporaryDistance = value; } }

        // Sorting with this puts the farthest first; a distance that is not a number sorts as nearer.
        public int CompareTo(object other)
        {
            TreeInstance that = (TreeInstance)other;
            if (float.IsNaN(m_TemporaryDistance) || float.IsNaN(that.m_TemporaryDistance))
                return 1;
            return m_TemporaryDistance <= that.m_TemporaryDistance ? 1 : -1;
        }

        public TreeInstance Copy()
        {
            return (TreeInstance)MemberwiseClone();
        }
    }
}
