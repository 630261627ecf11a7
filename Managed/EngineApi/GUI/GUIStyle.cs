using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // How image and text share a style's content area.
    public enum ImagePosition
    {
        ImageLeft = 0,
        ImageAbove = 1,
        ImageOnly = 2,
        TextOnly = 3,
    }

    // Whether a style's text is cut at its content rectangle.
    public enum TextClipping
    {
        Overflow = 0,
        Clip = 1,
    }

    // The look of a control: eight states, four edge offsets, font, alignment and sizes. Every change
    // re-sends the whole style to its native cache, which draws and measures.
    [Serializable]
    [SerializePrivateVariables]
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class GUIStyle
    {
        [NonSerialized] internal IntPtr m_Ptr;
        string m_Name;
        GUIStyleState m_Normal;
        GUIStyleState m_Hover;
        GUIStyleState m_Active;
        GUIStyleState m_Focused;
        GUIStyleState m_OnNormal;
        GUIStyleState m_OnHover;
        GUIStyleState m_OnActive;
        GUIStyleState m_OnFocused;
        RectOffset m_Border;
        RectOffset m_Padding;
        RectOffset m_Margin;
        RectOffset m_Overflow;
        Font m_Font;
        ImagePosition m_ImagePosition;
        TextAnchor m_Alignment;
        bool m_WordWrap;
        TextClipping m_TextClipping;
        Vector2 m_ContentOffset;
        float m_FixedWidth;
        float m_FixedHeight;
        bool m_StretchWidth;
        bool m_StretchHeight;

        public static bool showKeyboardFocus = true;
        static GUIStyle s_None;

        public GUIStyle()
        {
            Construct();
        }

        public GUIStyle(GUIStyle other)
        {
            Construct();
            normal = other.normal;
            hover = other.hover;
            active = other.active;
            focused = other.focused;
            onNormal = other.onNormal;
            onHover = other.onHover;
            onActive = other.onActive;
            onFocused = other.onFocused;
            border = other.border;
            padding = other.padding;
            margin = other.margin;
            overflow = other.overflow;
            font = other.font;
            imagePosition = other.imagePosition;
            alignment = other.alignment;
            wordWrap = other.wordWrap;
            clipping = other.clipping;
            contentOffset = other.contentOffset;
            fixedWidth = other.fixedWidth;
            fixedHeight = other.fixedHeight;
            stretchWidth = other.stretchWidth;
            stretchHeight = other.stretchHeight;
            m_Name = other.m_Name;
            TakeOwnership();
            Apply();
        }

        ~GUIStyle()
        {
            INTERNAL_CALL_Cleanup(this);
        }

        // The sub-objects and defaults, the native cache (left at its own defaults) and the ownership.
        void Construct()
        {
            m_Normal = new GUIStyleState();
            m_Hover = new GUIStyleState();
            m_Active = new GUIStyleState();
            m_Focused = new GUIStyleState();
            m_OnNormal = new GUIStyleState();
            m_OnHover = new GUIStyleState();
            m_OnActive = new GUIStyleState();
            m_OnFocused = new GUIStyleState();
            m_Border = new RectOffset();
            m_Padding = new RectOffset();
            m_Margin = new RectOffset();
            m_Overflow = new RectOffset();
            m_ImagePosition = ImagePosition.ImageLeft;
            m_Alignment = TextAnchor.UpperLeft;
            m_TextClipping = TextClipping.Clip;
            m_StretchWidth = true;
            INTERNAL_CALL_Init(this);
            TakeOwnership();
        }

        void TakeOwnership()
        {
            m_Normal.m_Owner = this;
            m_Hover.m_Owner = this;
            m_Active.m_Owner = this;
            m_Focused.m_Owner = this;
            m_OnNormal.m_Owner = this;
            m_OnHover.m_Owner = this;
            m_OnActive.m_Owner = this;
            m_OnFocused.m_Owner = this;
            m_Border.m_Owner = this;
            m_Padding.m_Owner = this;
            m_Margin.m_Owner = this;
            m_Overflow.m_Owner = this;
        }

        // A style without any look, for groups, scroll views and layout.
        public static GUIStyle none
        {
            get
            {
                if (s_None == null)
                    s_None = new GUIStyle();
                return s_None;
            }
        }

        public string name { get { return m_Name; } set { m_Name = value; } }

        public GUIStyleState normal { get { return m_Normal; } set { m_Normal.CopyFrom(value); } }
        public GUIStyleState hover { get { return m_Hover; } set { m_Hover.CopyFrom(value); } }
        public GUIStyleState active { get { return m_Active; } set { m_Active.CopyFrom(value); } }
        public GUIStyleState focused { get { return m_Focused; } set { m_Focused.CopyFrom(value); } }
        public GUIStyleState onNormal { get { return m_OnNormal; } set { m_OnNormal.CopyFrom(value); } }
        public GUIStyleState onHover { get { return m_OnHover; } set { m_OnHover.CopyFrom(value); } }
        public GUIStyleState onActive { get { return m_OnActive; } set { m_OnActive.CopyFrom(value); } }
        public GUIStyleState onFocused { get { return m_OnFocused; } set { m_OnFocused.CopyFrom(value); } }

        public RectOffset border { get { return m_Border; } set { m_Border.CopyFrom(value); } }
        public RectOffset padding { get { return m_Padding; } set { m_Padding.CopyFrom(value); } }
        public RectOffset margin { get { return m_Margin; } set { m_Margin.CopyFrom(value); } }
        public RectOffset overflow { get { return m_Overflow; } set { m_Overflow.CopyFrom(value); } }

        public Font font { get { return m_Font; } set { m_Font = value; Apply(); } }
        public ImagePosition imagePosition { get { return m_ImagePosition; } set { m_ImagePosition = value; Apply(); } }
        public TextAnchor alignment { get { return m_Alignment; } set { m_Alignment = value; Apply(); } }
        public bool wordWrap { get { return m_WordWrap; } set { m_WordWrap = value; Apply(); } }
        public TextClipping clipping { get { return m_TextClipping; } set { m_TextClipping = value; Apply(); } }
        public Vector2 contentOffset { get { return m_ContentOffset; } set { m_ContentOffset = value; Apply(); } }
        public float fixedWidth { get { return m_FixedWidth; } set { m_FixedWidth = value; Apply(); } }
        public float fixedHeight { get { return m_FixedHeight; } set { m_FixedHeight = value; Apply(); } }
        public bool stretchWidth { get { return m_StretchWidth; } set { m_StretchWidth = value; Apply(); } }
        public bool stretchHeight { get { return m_StretchHeight; } set { m_StretchHeight = value; Apply(); } }

        // The font's line spacing, rounded to the nearest whole pixel (halves to even).
        public float lineHeight
        {
            get { return Mathf.Round(INTERNAL_CALL_Internal_GetLineHeight(m_Ptr)); }
        }

        public bool isHeightDependentOnWidth
        {
            get { return m_FixedHeight == 0f && m_WordWrap && m_ImagePosition != ImagePosition.ImageOnly; }
        }

        // Sends every visual field to the native cache in one call (the stored-field reader calls it
        // too after it read a style).
        internal void Apply()
        {
            INTERNAL_CALL_Internal_ApplyToCache(m_Ptr, m_Font, m_Normal, m_Hover, m_Active, m_Focused, m_OnNormal,
                                                m_OnHover, m_OnActive, m_OnFocused, m_Border, m_Padding, m_Margin,
                                                m_Overflow, m_WordWrap, m_Alignment, m_TextClipping,
                                                ref m_ContentOffset, (int)m_ImagePosition, m_FixedWidth,
                                                m_FixedHeight);
        }

        public override string ToString()
        {
            return string.Format("GUIStyle '{0}'", m_Name);
        }

        // A style of the current skin, by name.
        public static implicit operator GUIStyle(string str)
        {
            return GUISkin.current.GetStyle(str);
        }
    }
}
