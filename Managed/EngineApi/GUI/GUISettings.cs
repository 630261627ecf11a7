using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // The text-cursor and selection settings of a skin.
    [Serializable]
    [SerializePrivateVariables]
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class GUISettings
    {
        bool m_SelectWordOnDoubleClick = true;
        bool m_SelectLineOnTripleClick = true;
        Color m_CursorColor = new Color(1, 1, 1, 1);
        float m_CursorFlashSpeed = -1f;
        Color m_SelectionColor = new Color(0.5f, 0.5f, 1f, 1f);

        public bool selectWordOnDoubleClick { get { return m_SelectWordOnDoubleClick; } set { m_SelectWordOnDoubleClick = value; } }
        public bool selectLineOnTripleClick { get { return m_SelectLineOnTripleClick; } set { m_SelectLineOnTripleClick = value; } }
        public Color cursorColor { get { return m_CursorColor; } set { m_CursorColor = value; } }

        // Seconds per flash; 0 never flashes; a negative value takes the platform's speed.
        public float cursorFlashSpeed
        {
            get
            {
                if (m_CursorFlashSpeed >= 0f)
                    return m_CursorFlashSpeed;
                return INTERNAL_CALL_Internal_GetCursorFlashSpeed();
            }
            set { m_CursorFlashSpeed = value; }
        }

        public Color selectionColor { get { return m_SelectionColor; } set { m_SelectionColor = value; } }
    }
}
