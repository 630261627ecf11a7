using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // The look of every built-in control: a font, one style per control kind, the author's further
    // styles and the text settings. Styles are found by name, in any case, through a table that every
    // property change rebuilds.
    [Serializable]
    [SerializePrivateVariables]
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUISkin : ScriptableObject
    {
        Font m_Font;
        GUIStyle m_Box;
        GUIStyle m_Button;
        GUIStyle m_Toggle;
        GUIStyle m_Label;
        GUIStyle m_TextField;
        GUIStyle m_TextArea;
        GUIStyle m_Window;
        GUIStyle m_HorizontalSlider;
        GUIStyle m_HorizontalSliderThumb;
        GUIStyle m_VerticalSlider;
        GUIStyle m_VerticalSliderThumb;
        GUIStyle m_HorizontalScrollbar;
        GUIStyle m_HorizontalScrollbarThumb;
        GUIStyle m_HorizontalScrollbarLeftButton;
        GUIStyle m_HorizontalScrollbarRightButton;
        GUIStyle m_VerticalScrollbar;
        GUIStyle m_VerticalScrollbarThumb;
        GUIStyle m_VerticalScrollbarUpButton;
        GUIStyle m_VerticalScrollbarDownButton;
        GUIStyle m_ScrollView;
        GUIStyle[] m_CustomStyles = new GUIStyle[1];
        GUISettings m_Settings = new GUISettings();
        [NonSerialized] Dictionary<string, GUIStyle> m_Styles;

        static GUISkin s_Current;
        static GUIStyle s_Error = new GUIStyle();

        internal static GUISkin current { get { return s_Current; } }

        public Font font { get { return m_Font; } set { m_Font = value; Apply(); } }
        public GUIStyle box { get { return m_Box; } set { m_Box = value; Apply(); } }
        public GUIStyle button { get { return m_Button; } set { m_Button = value; Apply(); } }
        public GUIStyle toggle { get { return m_Toggle; } set { m_Toggle = value; Apply(); } }
        public GUIStyle label { get { return m_Label; } set { m_Label = value; Apply(); } }
        public GUIStyle textField { get { return m_TextField; } set { m_TextField = value; Apply(); } }
        public GUIStyle textArea { get { return m_TextArea; } set { m_TextArea = value; Apply(); } }
        public GUIStyle window { get { return m_Window; } set { m_Window = value; Apply(); } }
        public GUIStyle horizontalSlider { get { return m_HorizontalSlider; } set { m_HorizontalSlider = value; Apply(); } }
        public GUIStyle horizontalSliderThumb
        {
            get { return m_HorizontalSliderThumb; }
            set { m_HorizontalSliderThumb = value; Apply(); }
        }
        public GUIStyle verticalSlider { get { return m_VerticalSlider; } set { m_VerticalSlider = value; Apply(); } }
        public GUIStyle verticalSliderThumb
        {
            get { return m_VerticalSliderThumb; }
            set { m_VerticalSliderThumb = value; Apply(); }
        }
        public GUIStyle horizontalScrollbar
        {
            get { return m_HorizontalScrollbar; }
            set { m_HorizontalScrollbar = value; Apply(); }
        }
        public GUIStyle horizontalScrollbarThumb
        {
            get { return m_HorizontalScrollbarThumb; }
            set { m_HorizontalScrollbarThumb = value; Apply(); }
        }
        public GUIStyle horizontalScrollbarLeftButton
        {
            get { return m_HorizontalScrollbarLeftButton; }
            set { m_HorizontalScrollbarLeftButton = value; Apply(); }
        }
        public GUIStyle horizontalScrollbarRightButton
        {
            get { return m_HorizontalScrollbarRightButton; }
            set { m_HorizontalScrollbarRightButton = value; Apply(); }
        }
        public GUIStyle verticalScrollbar
        {
            get { return m_VerticalScrollbar; }
            set { m_VerticalScrollbar = value; Apply(); }
        }
        public GUIStyle verticalScrollbarThumb
        {
            get { return m_VerticalScrollbarThumb; }
            set { m_VerticalScrollbarThumb = value; Apply(); }
        }
        public GUIStyle verticalScrollbarUpButton
        {
            get { return m_VerticalScrollbarUpButton; }
            set { m_VerticalScrollbarUpButton = value; Apply(); }
        }
        public GUIStyle verticalScrollbarDownButton
        {
            get { return m_VerticalScrollbarDownButton; }
            set { m_VerticalScrollbarDownButton = value; Apply(); }
        }
        public GUIStyle scrollView { get { return m_ScrollView; } set { m_ScrollView = value; Apply(); } }

        public GUISettings settings { get { return m_Settings; } }

        // Rebuilds the name table.
        public void Apply()
        {
            BuildStyleCache();
        }

        void OnEnable()
        {
            m_Styles = null;
            BuildStyleCache();
        }

        // The built-in styles under their own lower-case names, then the custom styles under their names
        // lower-cased: a later entry takes an earlier one's place. Custom styles without a style or a
        // name are left out.
        void BuildStyleCache()
        {
            m_Styles = new Dictionary<string, GUIStyle>();
            AddBuiltin("box", m_Box);
            AddBuiltin("button", m_Button);
            AddBuiltin("toggle", m_Toggle);
            AddBuiltin("label", m_Label);
            AddBuiltin("window", m_Window);
            AddBuiltin("textfield", m_TextField);
            AddBuiltin("textarea", m_TextArea);
            AddBuiltin("horizontalslider", m_HorizontalSlider);
            AddBuiltin("horizontalsliderthumb", m_HorizontalSliderThumb);
            AddBuiltin("verticalslider", m_VerticalSlider);
            AddBuiltin("verticalsliderthumb", m_VerticalSliderThumb);
            AddBuiltin("horizontalscrollbar", m_HorizontalScrollbar);
            AddBuiltin("horizontalscrollbarthumb", m_HorizontalScrollbarThumb);
            AddBuiltin("horizontalscrollbarleftbutton", m_HorizontalScrollbarLeftButton);
            AddBuiltin("horizontalscrollbarrightbutton", m_HorizontalScrollbarRightButton);
            AddBuiltin("verticalscrollbar", m_VerticalScrollbar);
            AddBuiltin("verticalscrollbarthumb", m_VerticalScrollbarThumb);
            AddBuiltin("verticalscrollbarupbutton", m_VerticalScrollbarUpButton);
            AddBuiltin("verticalscrollbardownbutton", m_VerticalScrollbarDownButton);
            AddBuiltin("scrollview", m_ScrollView);
            if (m_CustomStyles != null)
            {
                foreach (GUIStyle style in m_CustomStyles)
                {
                    if (style == null || style.name == null)
                        continue;
                    m_Styles[style.name.ToLower()] = style;
                }
            }
            s_Error.stretchHeight = true;
            s_Error.normal.textColor = new Color(1, 0, 0, 1);
        }

        void AddBuiltin(string name, GUIStyle style)
        {
            m_Styles[name] = style;
            style.name = name;
        }

        // The style of that name in any case, or null.
        public GUIStyle FindStyle(string styleName)
        {
            string key = styleName.ToLower();
            if (this == null)
            {
                Debug.LogError("GUISkin is NULL");
                return null;
            }
            if (m_Styles == null)
                BuildStyleCache();
            GUIStyle style;
            m_Styles.TryGetValue(key, out style);
            return style;
        }

        // The style of that name; a missing one warns and gives the red error style.
        public GUIStyle GetStyle(string styleName)
        {
            GUIStyle style = FindStyle(styleName);
            if (style != null)
                return style;
            Debug.LogWarning("Unable to find style '" + styleName + "' in skin '" + name + "' " +
                             Event.current.type.ToString());
            return s_Error;
        }

        internal static GUIStyle error { get { return s_Error; } }

        // Makes this skin current and its font the GUI's default font.
        public void MakeCurrent()
        {
            s_Current = this;
            GUIStyle.SetDefaultFont(m_Font);
        }

        // Every style of the skin, in no particular order.
        public IEnumerator GetEnumerator()
        {
            if (m_Styles == null)
                BuildStyleCache();
            return m_Styles.Values.GetEnumerator();
        }
    }
}
