namespace TavikEngine
{
    // The GUI's controls without a rectangle: each asks the automatic layout for one, sized from its
    // content and style and limited by the options, then runs the plain control with it.
    public class GUIAutoLayout
    {
        const string kAreaMismatch = "GUILayout: Mismatched BeginArea calls: the areas differ from those of the layout event.";
        const string kHorizontalSuffix = "horizontal";
        const string kVerticalSuffix = "vertical";
        // A flexible space outweighs every ordinary stretching entry.
        const int kFlexibleWeight = 10000;

        public static GUILayoutOption FixedWidth(float width) { return new GUILayoutOption(GUILayoutOption.Type.fixedWidth, width); }
        public static GUILayoutOption FixedHeight(float height) { return new GUILayoutOption(GUILayoutOption.Type.fixedHeight, height); }
        public static GUILayoutOption MinWidth(float width) { return new GUILayoutOption(GUILayoutOption.Type.minWidth, width); }
        public static GUILayoutOption MaxWidth(float width) { return new GUILayoutOption(GUILayoutOption.Type.maxWidth, width); }
        public static GUILayoutOption MinHeight(float height) { return new GUILayoutOption(GUILayoutOption.Type.minHeight, height); }
        public static GUILayoutOption MaxHeight(float height) { return new GUILayoutOption(GUILayoutOption.Type.maxHeight, height); }
        public static GUILayoutOption StretchWidth(bool expand) { return new GUILayoutOption(GUILayoutOption.Type.stretchWidth, expand ? 1 : 0); }
        public static GUILayoutOption StretchHeight(bool expand) { return new GUILayoutOption(GUILayoutOption.Type.stretchHeight, expand ? 1 : 0); }

        public static void Label(string text, params GUILayoutOption[] options) { Label(GUIContent.ShareText(text), GUI.skin.label, options); }
        public static void Label(Texture image, params GUILayoutOption[] options) { Label(GUIContent.ShareImage(image), GUI.skin.label, options); }
        public static void Label(GUIContent content, params GUILayoutOption[] options) { Label(content, GUI.skin.label, options); }
        public static void Label(string text, GUIStyle style, params GUILayoutOption[] options) { Label(GUIContent.ShareText(text), style, options); }
        public static void Label(Texture image, GUIStyle style, params GUILayoutOption[] options) { Label(GUIContent.ShareImage(image), style, options); }

        public static void Box(string text, params GUILayoutOption[] options) { Box(GUIContent.ShareText(text), GUI.skin.box, options); }
        public static void Box(Texture image, params GUILayoutOption[] options) { Box(GUIContent.ShareImage(image), GUI.skin.box, options); }
        public static void Box(GUIContent content, params GUILayoutOption[] options) { Box(content, GUI.skin.box, options); }
        public static void Box(string text, GUIStyle style, params GUILayoutOption[] options) { Box(GUIContent.ShareText(text), style, options); }
        public static void Box(Texture image, GUIStyle style, params GUILayoutOption[] options) { Box(GUIContent.ShareImage(image), style, options); }

        public static bool Button(string text, params GUILayoutOption[] options) { return Button(GUIContent.ShareText(text), GUI.skin.button, options); }
        public static bool Button(Texture image, params GUILayoutOption[] options) { return Button(GUIContent.ShareImage(image), GUI.skin.button, options); }
        public static bool Button(GUIContent content, params GUILayoutOption[] options) { return Button(content, GUI.skin.button, options); }
        public static bool Button(string text, GUIStyle style, params GUILayoutOption[] options) { return Button(GUIContent.ShareText(text), style, options); }
        public static bool Button(Texture image, GUIStyle style, params GUILayoutOption[] options) { return Button(GUIContent.ShareImage(image), style, options); }

        public static bool RepeatButton(string text, params GUILayoutOption[] options) { return RepeatButton(GUIContent.ShareText(text), GUI.skin.button, options); }
        public static bool RepeatButton(Texture image, params GUILayoutOption[] options) { return RepeatButton(GUIContent.ShareImage(image), GUI.skin.button, options); }
        public static bool RepeatButton(GUIContent content, params GUILayoutOption[] options) { return RepeatButton(content, GUI.skin.button, options); }
        public static bool RepeatButton(string text, GUIStyle style, params GUILayoutOption[] options) { return RepeatButton(GUIContent.ShareText(text), style, options); }
        public static bool RepeatButton(Texture image, GUIStyle style, params GUILayoutOption[] options) { return RepeatButton(GUIContent.ShareImage(image), style, options); }

        public static bool RepeatButton(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.RepeatButton(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        public static bool Toggle(bool value, string text, params GUILayoutOption[] options) { return Toggle(value, GUIContent.ShareText(text), GUI.skin.toggle, options); }
        public static bool Toggle(bool value, Texture image, params GUILayoutOption[] options) { return Toggle(value, GUIContent.ShareImage(image), GUI.skin.toggle, options); }
        public static bool Toggle(bool value, GUIContent content, params GUILayoutOption[] options) { return Toggle(value, content, GUI.skin.toggle, options); }
        public static bool Toggle(bool value, string text, GUIStyle style, params GUILayoutOption[] options) { return Toggle(value, GUIContent.ShareText(text), style, options); }
        public static bool Toggle(bool value, Texture image, GUIStyle style, params GUILayoutOption[] options) { return Toggle(value, GUIContent.ShareImage(image), style, options); }

        public static bool Toggle(bool value, GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.Toggle(GUILayoutUtility.GetRect(content, style, options), value, content, style);
        }

        public static string TextField(string text, params GUILayoutOption[] options) { return DoTextField(text, -1, false, GUI.skin.textField, options); }
        public static string TextField(string text, int maxLength, params GUILayoutOption[] options) { return DoTextField(text, maxLength, false, GUI.skin.textField, options); }
        public static string TextField(string text, GUIStyle style, params GUILayoutOption[] options) { return DoTextField(text, -1, false, style, options); }
        // Single-line like every other field form; a field that took line breaks would not be one.
        public static string TextField(string text, int maxLength, GUIStyle style, params GUILayoutOption[] options) { return DoTextField(text, maxLength, false, style, options); }

        public static string TextArea(string text, params GUILayoutOption[] options) { return DoTextField(text, -1, true, GUI.skin.textArea, options); }
        public static string TextArea(string text, int maxLength, params GUILayoutOption[] options) { return DoTextField(text, maxLength, true, GUI.skin.textArea, options); }
        public static string TextArea(string text, GUIStyle style, params GUILayoutOption[] options) { return DoTextField(text, -1, true, style, options); }
        public static string TextArea(string text, int maxLength, GUIStyle style, params GUILayoutOption[] options) { return DoTextField(text, maxLength, true, style, options); }

        // The rectangle is asked for before the control ID is taken.
        static string DoTextField(string text, int maxLength, bool multiline, GUIStyle style, GUILayoutOption[] options)
        {
            GUIContent shared = GUIContent.ShareText(text);
            Rect rect = GUILayoutUtility.GetRect(shared, style, options);
            int id = GUIUtility.NextControlID(FocusType.KeyboardTabStop);
            GUI.TextFieldCore(rect, id, shared, multiline, maxLength, style);
            return shared.text;
        }

        public static string PasswordField(string password, char maskChar, params GUILayoutOption[] options) { return PasswordField(password, maskChar, -1, GUI.skin.textField, options); }
        public static string PasswordField(string password, char maskChar, int maxLength, params GUILayoutOption[] options) { return PasswordField(password, maskChar, maxLength, GUI.skin.textField, options); }
        public static string PasswordField(string password, char maskChar, GUIStyle style, params GUILayoutOption[] options) { return PasswordField(password, maskChar, -1, style, options); }

        // Sized as the mask in the skin's text-field style, whatever style draws it.
        public static string PasswordField(string password, char maskChar, int maxLength, GUIStyle style,
                                           params GUILayoutOption[] options)
        {
            GUIContent shared = GUIContent.ShareText(GUI.PasswordMaskText(password, maskChar));
            Rect rect = GUILayoutUtility.GetRect(shared, GUI.skin.textField, options);
            return GUI.PasswordField(rect, password, maskChar, maxLength, style);
        }

        public static int Toolbar(int selected, string[] texts, params GUILayoutOption[] options) { return Toolbar(selected, GUIContent.FromTexts(texts), GUI.skin.button, options); }
        public static int Toolbar(int selected, Texture[] images, params GUILayoutOption[] options) { return Toolbar(selected, GUIContent.FromImages(images), GUI.skin.button, options); }
        public static int Toolbar(int selected, GUIContent[] contents, params GUILayoutOption[] options) { return Toolbar(selected, contents, GUI.skin.button, options); }
        public static int Toolbar(int selected, string[] texts, GUIStyle style, params GUILayoutOption[] options) { return Toolbar(selected, GUIContent.FromTexts(texts), style, options); }
        public static int Toolbar(int selected, Texture[] images, GUIStyle style, params GUILayoutOption[] options) { return Toolbar(selected, GUIContent.FromImages(images), style, options); }

        public static int SelectionGrid(int selected, string[] texts, int xCount, params GUILayoutOption[] options) { return SelectionGrid(selected, GUIContent.FromTexts(texts), xCount, GUI.skin.button, options); }
        public static int SelectionGrid(int selected, Texture[] images, int xCount, params GUILayoutOption[] options) { return SelectionGrid(selected, GUIContent.FromImages(images), xCount, GUI.skin.button, options); }
        public static int SelectionGrid(int selected, GUIContent[] contents, int xCount, params GUILayoutOption[] options) { return SelectionGrid(selected, contents, xCount, GUI.skin.button, options); }
        public static int SelectionGrid(int selected, string[] texts, int xCount, GUIStyle style, params GUILayoutOption[] options) { return SelectionGrid(selected, GUIContent.FromTexts(texts), xCount, style, options); }
        public static int SelectionGrid(int selected, Texture[] images, int xCount, GUIStyle style, params GUILayoutOption[] options) { return SelectionGrid(selected, GUIContent.FromImages(images), xCount, style, options); }

        public static int SelectionGrid(int selected, GUIContent[] contents, int xCount, GUIStyle style,
                                        params GUILayoutOption[] options)
        {
            Rect rect = GUILayoutGridEntry.GetRect(contents, xCount, style, options);
            return GUI.SelectionGrid(rect, selected, contents, xCount, style);
        }

        public static void Label(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            GUI.Label(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        public static void Box(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            GUI.Box(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        public static bool Button(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.Button(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        // As wide as the first content times the number of buttons.
        public static int Toolbar(int selected, GUIContent[] contents, GUIStyle style, params GUILayoutOption[] options)
        {
            Vector2 size = style.CalcSize(contents[0]);
            Rect rect = GUILayoutUtility.GetRect(size.x * contents.Length, size.y, style, options);
            return GUI.Toolbar(rect, selected, contents, style);
        }

        public static void Space(float pixels)
        {
            GUIUtility.CheckOnGUI();
            if (GUILayoutUtility.currentTopLevel.isVertical)
                GUILayoutUtility.GetRect(0, pixels, GUILayoutUtility.spaceStyle, FixedHeight(pixels));
            else
                GUILayoutUtility.GetRect(pixels, 0, GUILayoutUtility.spaceStyle, FixedWidth(pixels));
        }

        public static void FlexibleSpace()
        {
            GUIUtility.CheckOnGUI();
            GUILayoutOption option = GUILayoutUtility.currentTopLevel.isVertical ? StretchHeight(true) : StretchWidth(true);
            option.value = kFlexibleWeight;
            GUILayoutUtility.GetRect(0, 0, GUILayoutUtility.spaceStyle, option);
        }

        public static void BeginHorizontal(params GUILayoutOption[] options) { BeginGroup(GUIStyle.none, options, false); }
        public static void BeginHorizontal(GUIStyle style, params GUILayoutOption[] options) { BeginGroup(style, options, false); }
        public static void BeginVertical(params GUILayoutOption[] options) { BeginGroup(GUIStyle.none, options, true); }
        public static void BeginVertical(GUIStyle style, params GUILayoutOption[] options) { BeginGroup(style, options, true); }
        public static void EndHorizontal() { GUILayoutUtility.EndLayoutGroup("EndHorizontal", "BeginHorizontal"); }
        public static void EndVertical() { GUILayoutUtility.EndLayoutGroup("EndVertical", "BeginVertical"); }

        static void BeginGroup(GUIStyle style, GUILayoutOption[] options, bool vertical)
        {
            GUILayoutGroup g = GUILayoutUtility.BeginLayoutGroup(style, options, typeof(GUILayoutGroup));
            g.isVertical = vertical;
            if (style != GUIStyle.none)
                GUI.Box(g.rect, GUIContent.none, style);
        }

        public static void BeginArea(Rect screenRect) { BeginArea(screenRect, GUIContent.none, GUIStyle.none); }
        public static void BeginArea(Rect screenRect, string text) { BeginArea(screenRect, GUIContent.ShareText(text), GUIStyle.none); }
        public static void BeginArea(Rect screenRect, Texture image) { BeginArea(screenRect, GUIContent.ShareImage(image), GUIStyle.none); }
        public static void BeginArea(Rect screenRect, GUIContent content) { BeginArea(screenRect, content, GUIStyle.none); }
        public static void BeginArea(Rect screenRect, GUIStyle style) { BeginArea(screenRect, GUIContent.none, style); }
        public static void BeginArea(Rect screenRect, string text, GUIStyle style) { BeginArea(screenRect, GUIContent.ShareText(text), style); }
        public static void BeginArea(Rect screenRect, Texture image, GUIStyle style) { BeginArea(screenRect, GUIContent.ShareImage(image), style); }

        // An area is laid out by itself at the given size and position, and clips like a group.
        public static void BeginArea(Rect screenRect, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            EventType type = Event.current.type;
            GUILayoutGroup g;
            if (type == EventType.Layout)
            {
                g = new GUILayoutGroup(style, null);
                GUILayoutUtility.currentFreeGroups.Add(g);
                g.resetsCoordinates = true;
                g.minWidth = g.maxWidth = screenRect.width;
                g.minHeight = g.maxHeight = screenRect.height;
                g.rect = new Rect(screenRect.x, screenRect.y, g.rect.width, g.rect.height);
            }
            else if (type == EventType.Used)
            {
                return;
            }
            else
            {
                g = GUILayoutUtility.currentFreeGroups.GetNext() as GUILayoutGroup;
                if (g == null)
                    throw new System.ArgumentException(kAreaMismatch);
                g.ResetCursor();
            }
            GUILayoutUtility.PushGroup(g);
            GUI.BeginGroup(g.rect, content, style);
        }

        public static void EndArea()
        {
            GUIUtility.CheckOnGUI();
            if (Event.current.type == EventType.Used)
                return;
            GUILayoutUtility.EndLayoutGroup("EndArea", "BeginArea");
            GUI.EndGroup();
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, params GUILayoutOption[] options)
        {
            GUISkin skin = GUI.skin;
            return BeginScrollView(scrollPosition, false, false, skin.horizontalScrollbar, skin.verticalScrollbar,
                                   skin.scrollView, options);
        }

        // Placeholder contents that give a track's request something to measure; its style's fixed
        // sizes normally decide.
        const string kHorizontalPlaceholder = "mmmm";
        const string kVerticalSliderPlaceholder = "\n\n\n";
        const string kVerticalScrollbarPlaceholder = "\n\n\n\n";

        static Rect TrackRect(string placeholder, GUIStyle track, GUILayoutOption[] options)
        {
            return GUILayoutUtility.GetRect(GUIContent.ShareText(placeholder), track, options);
        }

        public static float HorizontalSlider(float value, float leftValue, float rightValue, params GUILayoutOption[] options)
        {
            GUISkin skin = GUI.skin;
            return HorizontalSlider(value, leftValue, rightValue, skin.horizontalSlider, skin.horizontalSliderThumb, options);
        }

        public static float HorizontalSlider(float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb,
                                             params GUILayoutOption[] options)
        {
            return GUI.HorizontalSlider(TrackRect(kHorizontalPlaceholder, slider, options), value, leftValue, rightValue,
                                        slider, thumb);
        }

        public static float VerticalSlider(float value, float topValue, float bottomValue, params GUILayoutOption[] options)
        {
            GUISkin skin = GUI.skin;
            return VerticalSlider(value, topValue, bottomValue, skin.verticalSlider, skin.verticalSliderThumb, options);
        }

        public static float VerticalSlider(float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb,
                                           params GUILayoutOption[] options)
        {
            return GUI.VerticalSlider(TrackRect(kVerticalSliderPlaceholder, slider, options), value, topValue, bottomValue,
                                      slider, thumb);
        }

        public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue,
                                                params GUILayoutOption[] options)
        {
            return HorizontalScrollbar(value, size, leftValue, rightValue, GUI.skin.horizontalScrollbar, options);
        }

        public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue, GUIStyle style,
                                                params GUILayoutOption[] options)
        {
            return GUI.HorizontalScrollbar(TrackRect(kHorizontalPlaceholder, style, options), value, size, leftValue,
                                           rightValue, style);
        }

        public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue,
                                              params GUILayoutOption[] options)
        {
            return VerticalScrollbar(value, size, topValue, bottomValue, GUI.skin.verticalScrollbar, options);
        }

        public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue, GUIStyle style,
                                              params GUILayoutOption[] options)
        {
            return GUI.VerticalScrollbar(TrackRect(kVerticalScrollbarPlaceholder, style, options), value, size, topValue,
                                         bottomValue, style);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              params GUILayoutOption[] options)
        {
            GUISkin skin = GUI.skin;
            return BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, skin.horizontalScrollbar,
                                   skin.verticalScrollbar, skin.scrollView, options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle horizontalScrollbar,
                                              GUIStyle verticalScrollbar, params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, false, false, horizontalScrollbar, verticalScrollbar,
                                   GUI.skin.scrollView, options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                              params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar,
                                   verticalScrollbar, GUI.skin.scrollView, options);
        }

        // Runs the caller's window function with the window's own layout group set up around it.
        sealed class LayoutWindowAdapter
        {
            readonly GUI.WindowFunction m_Func;
            readonly GUILayoutOption[] m_Options;
            readonly Rect m_Rect;

            internal LayoutWindowAdapter(GUI.WindowFunction func, Rect rect, GUIContent content, GUILayoutOption[] options)
            {
                m_Func = func;
                m_Rect = rect;
                m_Options = options;
            }

            internal void RunWindowFunction(int windowID)
            {
                GUILayoutGroup g = GUILayoutUtility.currentTopLevel;
                GUI._Window w = GUI._Window.FindWindow(windowID);
                if (Event.current.type == EventType.Layout)
                {
                    g.resetsCoordinates = true;
                    g.rect = m_Rect;
                    if (m_Options != null)
                        g.ApplyOptions(m_Options);
                    g.isWindow = true;
                    g.windowID = windowID;
                    if (w != null)
                        g.style = w.style;
                }
                else
                {
                    g.ResetCursor();
                }
                m_Func(windowID);
            }
        }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, params GUILayoutOption[] options) { return Window(id, screenRect, func, GUIContent.ShareText(text), GUI.skin.window, options); }
        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, Texture image, params GUILayoutOption[] options) { return Window(id, screenRect, func, GUIContent.ShareImage(image), GUI.skin.window, options); }
        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, params GUILayoutOption[] options) { return Window(id, screenRect, func, content, GUI.skin.window, options); }
        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, string text, GUIStyle style, params GUILayoutOption[] options) { return Window(id, screenRect, func, GUIContent.ShareText(text), style, options); }
        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, Texture image, GUIStyle style, params GUILayoutOption[] options) { return Window(id, screenRect, func, GUIContent.ShareImage(image), style, options); }

        public static Rect Window(int id, Rect screenRect, GUI.WindowFunction func, GUIContent content, GUIStyle style,
                                  params GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            LayoutWindowAdapter adapter = new LayoutWindowAdapter(func, screenRect, content, options);
            return GUI.Window(id, screenRect, adapter.RunWindowFunction, content, style);
        }

        // The skin's scrollbars named after the style, where it has them.
        public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle style)
        {
            GUISkin skin = GUI.skin;
            GUIStyle horizontal = skin.FindStyle(style.name + kHorizontalSuffix);
            GUIStyle vertical = skin.FindStyle(style.name + kVerticalSuffix);
            return BeginScrollView(scrollPosition, false, false, horizontal ?? skin.horizontalScrollbar,
                                   vertical ?? skin.verticalScrollbar, style, new GUILayoutOption[0]);
        }

        internal static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                                GUIStyle background, GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            GUILayoutScrollGroup g =
                (GUILayoutScrollGroup)GUILayoutUtility.BeginLayoutGroup(background, null, typeof(GUILayoutScrollGroup));
            if (Event.current.type == EventType.Layout)
            {
                g.resetsCoordinates = true;
                g.isVertical = true;
                g.stretchWidth = 1;
                g.stretchHeight = 1;
                g.verticalScrollbar = verticalScrollbar;
                g.horizontalScrollbar = horizontalScrollbar;
                g.ApplyOptions(options);
            }
            return GUI.BeginScrollView(g.rect, scrollPosition, new Rect(0, 0, g.clientWidth, g.clientHeight),
                                       alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar,
                                       background);
        }

        public static void EndScrollView()
        {
            GUILayoutUtility.EndLayoutGroup("EndScrollView", "BeginScrollView");
            GUI.EndScrollView();
        }
    }
}
