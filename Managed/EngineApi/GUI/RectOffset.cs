using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // Four edge widths of a style (border, padding, margin or overflow). An offset that a style owns
    // re-sends the style to its native cache on every change.
    [Serializable]
    [SerializePrivateVariables]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class RectOffset
    {
        int m_Left;
        int m_Right;
        int m_Top;
        int m_Bottom;
        [NonSerialized] internal GUIStyle m_Owner;

        public int left { get { return m_Left; } set { m_Left = value; ApplyOwner(); } }
        public int right { get { return m_Right; } set { m_Right = value; ApplyOwner(); } }
        public int top { get { return m_Top; } set { m_Top = value; ApplyOwner(); } }
        public int bottom { get { return m_Bottom; } set { m_Bottom = value; ApplyOwner(); } }

        public int horizontal { get { return m_Left + m_Right; } }
        public int vertical { get { return m_Top + m_Bottom; } }

        // The rectangle grown by the edges.
        public Rect Add(Rect rect)
        {
            return new Rect(rect.x - (float)m_Left, rect.y - (float)m_Top,
                            rect.width + (float)m_Left + (float)m_Right, rect.height + (float)m_Top + (float)m_Bottom);
        }

        // The rectangle shrunk by the edges.
        public Rect Remove(Rect rect)
        {
            return new Rect(rect.x + (float)m_Left, rect.y + (float)m_Top,
                            rect.width - (float)m_Left - (float)m_Right, rect.height - (float)m_Top - (float)m_Bottom);
        }

        internal void CopyFrom(RectOffset other)
        {
            m_Left = other.m_Left;
            m_Right = other.m_Right;
            m_Top = other.m_Top;
            m_Bottom = other.m_Bottom;
            ApplyOwner();
        }

        void ApplyOwner()
        {
            if (m_Owner != null)
                m_Owner.Apply();
        }
    }
}
