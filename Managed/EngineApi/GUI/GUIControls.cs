namespace TavikEngine
{
    // Labels, boxes, buttons, repeat buttons and toggles. Each is called on every event of the pass:
    // it asks for its control ID every time (so that the IDs of the repaint match those of the input
    // events), reacts to the event as its control sees it and draws on the repaint.
    public partial class GUI
    {
        // A press inside makes the control hot and uses the event.
        static void TakePress(Rect position, int id, Event current)
        {
            if (!position.Contains(current.mousePosition))
                return;
            GUIUtility.hotControl = id;
            current.Use();
        }

        // A release reaching the hot control gives the pointer up and uses the event; true when it lies inside.
        static bool ReleasedInside(Rect position, int id, Event current)
        {
            if (GUIUtility.hotControl != id)
                return false;
            GUIUtility.hotControl = 0;
            current.Use();
            return position.Contains(current.mousePosition);
        }

        public static void Label(Rect position, string text) { Label(position, GUIContent.ShareText(text), skin.label); }
        public static void Label(Rect position, Texture image) { Label(position, GUIContent.ShareImage(image), skin.label); }
        public static void Label(Rect position, GUIContent content) { Label(position, content, skin.label); }
        public static void Label(Rect position, string text, GUIStyle style) { Label(position, GUIContent.ShareText(text), style); }
        public static void Label(Rect position, Texture image, GUIStyle style) { Label(position, GUIContent.ShareImage(image), style); }

        // No control ID: a label never reacts.
        public static void Label(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, false, false, false, false);
        }

        public static void Box(Rect position, string text) { Box(position, GUIContent.ShareText(text), skin.box); }
        public static void Box(Rect position, Texture image) { Box(position, GUIContent.ShareImage(image), skin.box); }
        public static void Box(Rect position, GUIContent content) { Box(position, content, skin.box); }
        public static void Box(Rect position, string text, GUIStyle style) { Box(position, GUIContent.ShareText(text), style); }
        public static void Box(Rect position, Texture image, GUIStyle style) { Box(position, GUIContent.ShareImage(image), style); }

        public static void Box(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.NextControlID(s_BoxHint, FocusType.NoFocus);
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, id);
        }

        public static bool Button(Rect position, string text) { return Button(position, GUIContent.ShareText(text), skin.button); }
        public static bool Button(Rect position, Texture image) { return Button(position, GUIContent.ShareImage(image), skin.button); }
        public static bool Button(Rect position, GUIContent content) { return Button(position, content, skin.button); }
        public static bool Button(Rect position, string text, GUIStyle style) { return Button(position, GUIContent.ShareText(text), style); }
        public static bool Button(Rect position, Texture image, GUIStyle style) { return Button(position, GUIContent.ShareImage(image), style); }

        // True once, on the release inside that ends a press which began inside.
        public static bool Button(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.NextControlID(s_ButtonHint, FocusType.PointerOnly);
            Event current = Event.current;
            switch (current.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                TakePress(position, id, current);
                return false;
            case EventType.MouseUp:
                return ReleasedInside(position, id, current);
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                    current.Use();
                return false;
            case EventType.Repaint:
                style.Draw(position, content, id);
                return false;
            default:
                return false;
            }
        }

        public static bool RepeatButton(Rect position, string text) { return RepeatButton(position, GUIContent.ShareText(text), skin.button); }
        public static bool RepeatButton(Rect position, Texture image) { return RepeatButton(position, GUIContent.ShareImage(image), skin.button); }
        public static bool RepeatButton(Rect position, GUIContent content) { return RepeatButton(position, content, skin.button); }
        public static bool RepeatButton(Rect position, string text, GUIStyle style) { return RepeatButton(position, GUIContent.ShareText(text), style); }
        public static bool RepeatButton(Rect position, Texture image, GUIStyle style) { return RepeatButton(position, GUIContent.ShareImage(image), style); }

        public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            return RepeatButtonCore(position, content, style, FocusType.PointerOnly);
        }

        // True on every repaint while held with the pointer over it, and on a release inside.
        internal static bool RepeatButtonCore(Rect position, GUIContent content, GUIStyle style, FocusType focusType)
        {
            int id = GUIUtility.NextControlID(s_RepeatButtonHint, focusType);
            Event current = Event.current;
            switch (current.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                TakePress(position, id, current);
                return false;
            case EventType.MouseUp:
                return ReleasedInside(position, id, current);
            case EventType.Repaint:
                style.Draw(position, content, id);
                return id == GUIUtility.hotControl && position.Contains(current.mousePosition);
            default:
                return false;
            }
        }

        public static bool Toggle(Rect position, bool value, string text) { return Toggle(position, value, GUIContent.ShareText(text), skin.toggle); }
        public static bool Toggle(Rect position, bool value, Texture image) { return Toggle(position, value, GUIContent.ShareImage(image), skin.toggle); }
        public static bool Toggle(Rect position, bool value, GUIContent content) { return Toggle(position, value, content, skin.toggle); }
        public static bool Toggle(Rect position, bool value, string text, GUIStyle style) { return Toggle(position, value, GUIContent.ShareText(text), style); }
        public static bool Toggle(Rect position, bool value, Texture image, GUIStyle style) { return Toggle(position, value, GUIContent.ShareImage(image), style); }

        // The new value: negated for the one event of a release inside that ends a press inside.
        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.NextControlID(s_ToggleHint, FocusType.PointerOnly);
            Event current = Event.current;
            switch (current.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                TakePress(position, id, current);
                return value;
            case EventType.MouseUp:
                if (!ReleasedInside(position, id, current))
                    return value;
                changed = true;
                return !value;
            case EventType.Repaint:
                style.Draw(position, content, id, value);
                return value;
            default:
                return value;
            }
        }
    }
}
