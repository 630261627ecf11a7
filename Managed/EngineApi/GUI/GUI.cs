using System.Collections;

namespace TavikEngine
{
    // The immediate-mode GUI's shared state for scripts' OnGUI code: the skin, the tints and enabled
    // flag mirrored to the engine, the changed flag, the depth and the GUI matrix.
    public partial class GUI
    {
        public delegate void SkinChanged();

        static GUISkin s_Skin;
        internal static SkinChanged skinChanged;
        static bool s_Changed;
        static Color s_Color = new Color(1, 1, 1, 1);
        static Color s_BackgroundColor = new Color(1, 1, 1, 1);
        static Color s_ContentColor = new Color(1, 1, 1, 1);
        static bool s_Enabled = true;
        static string s_PrimaryTooltip = GUIContent.kDefaultText;
        static string s_FallbackTooltip = GUIContent.kDefaultText;
        static Material s_BlendMaterial;
        static Material s_BlitMaterial;
        static int s_BoxHint = GUIContent.StringHash("Box");
        static int s_ButtonHint = GUIContent.StringHash("Button");
        static int s_RepeatButtonHint = GUIContent.StringHash("repeatButton");
        static int s_ToggleHint = GUIContent.StringHash("Toggle");
        internal static int buttonGridHint = GUIContent.StringHash("ButtonGrid");
        internal static int sliderHint = GUIContent.StringHash("Slider");
        internal static float scrollStepSize = 10f;
        internal static int beginGroupHint = GUIContent.StringHash("BeginGroup");
        internal static int scrollViewHint = GUIContent.StringHash("scrollView");
        internal static Stack scrollViewStates = new Stack();

        // The skin of the pass; null makes the built-in skin of the pass's skin mode current.
        public static GUISkin skin
        {
            get
            {
                GUIUtility.CheckOnGUI();
                return s_Skin;
            }
            set
            {
                GUIUtility.CheckOnGUI();
                if (!value)
                    value = GUIUtility.BuiltinSkin();
                s_Skin = value;
                // A player without the built-in skin has no skin to make current.
                if (value != null)
                    value.MakeCurrent();
                if (skinChanged != null)
                    skinChanged();
            }
        }

        public static Color color
        {
            get { return s_Color; }
            set { s_Color = value; ApplyColors(); }
        }

        public static Color backgroundColor
        {
            get { return s_BackgroundColor; }
            set { s_BackgroundColor = value; ApplyColors(); }
        }

        public static Color contentColor
        {
            get { return s_ContentColor; }
            set { s_ContentColor = value; ApplyColors(); }
        }

        public static bool changed
        {
            get { return s_Changed; }
            set { s_Changed = value; }
        }

        public static bool enabled
        {
            get { return s_Enabled; }
            set { s_Enabled = value; Internal_SetEnabled(value); }
        }

        public static Matrix4x4 matrix
        {
            get { return GUIClip.GetMatrix(); }
            set
            {
                Event current = Event.current;
                GUIClip.SetMatrix(current, current.type, value);
            }
        }

        public static string tooltip
        {
            get { return s_PrimaryTooltip != GUIContent.kDefaultText ? s_PrimaryTooltip : s_FallbackTooltip; }
        }

        static void ApplyColors()
        {
            Internal_UpdateColors(s_Color, s_BackgroundColor, s_ContentColor);
        }

        public static void Internal_UpdateColors(Color color, Color bgColor, Color contentColor)
        {
            INTERNAL_CALL_Internal_UpdateColors(ref color, ref bgColor, ref contentColor);
        }

        public static void Internal_SetEnabled(bool enab) { INTERNAL_CALL_Internal_SetEnabled(enab); }

        // Every script's pass starts white and enabled.
        internal static void ResetState()
        {
            s_Color = new Color(1, 1, 1, 1);
            s_BackgroundColor = new Color(1, 1, 1, 1);
            s_ContentColor = new Color(1, 1, 1, 1);
            enabled = true;
            s_FallbackTooltip = GUIContent.kDefaultText;
            s_PrimaryTooltip = GUIContent.kDefaultText;
            ApplyColors();
        }

        public static void NameNextControl(string name) { GUIUtility.SetNextControlName(name); }
        public static void FocusNamedControl(string name) { GUIUtility.FocusNamedControl(name); }
    }
}
