using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // One look of a style: a background image and a text colour. A state that a style owns re-sends
    // the style to its native cache on every change; a free-standing one sends nothing.
    [Serializable]
    [SerializePrivateVariables]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyleState
    {
        Texture m_Background;
        Color m_TextColor = new Color(0, 0, 0, 1);
        [NonSerialized] internal GUIStyle m_Owner;

        public Texture background
        {
            get { return m_Background; }
            set { m_Background = value; ApplyOwner(); }
        }

        public Color textColor
        {
            get { return m_TextColor; }
            set { m_TextColor = value; ApplyOwner(); }
        }

        // Takes the other state's values; the other state stays as it was.
        internal void CopyFrom(GUIStyleState other)
        {
            m_Background = other.m_Background;
            m_TextColor = other.m_TextColor;
            ApplyOwner();
        }

        void ApplyOwner()
        {
            if (m_Owner != null)
                m_Owner.Apply();
        }
    }
}
