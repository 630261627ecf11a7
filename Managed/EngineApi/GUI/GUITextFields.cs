namespace TavikEngine
{
    // Single-line fields, multi-line areas and password fields. One core keeps each field's editor as the
    // control's state object, routes pointer and key events to it and reports edits through GUI.changed.
    public partial class GUI
    {
        public static string TextField(Rect position, string text)
        {
            return TextFieldString(position, text, false, -1, skin.textField);
        }

        public static string TextField(Rect position, string text, int maxLength)
        {
            return TextFieldString(position, text, false, maxLength, skin.textField);
        }

        public static string TextField(Rect position, string text, GUIStyle style)
        {
            return TextFieldString(position, text, false, -1, style);
        }

        // Every field form is single-line and every area form multi-line, the forms with a length and a
        // style included.
        public static string TextField(Rect position, string text, int maxLength, GUIStyle style)
        {
            return TextFieldString(position, text, false, maxLength, style);
        }

        public static string TextArea(Rect position, string text)
        {
            return TextFieldString(position, text, true, -1, skin.textArea);
        }

        public static string TextArea(Rect position, string text, int maxLength)
        {
            return TextFieldString(position, text, true, maxLength, skin.textArea);
        }

        public static string TextArea(Rect position, string text, GUIStyle style)
        {
            return TextFieldString(position, text, true, -1, style);
        }

        public static string TextArea(Rect position, string text, int maxLength, GUIStyle style)
        {
            return TextFieldString(position, text, true, maxLength, style);
        }

        internal static string TextFieldForContent(Rect position, GUIContent content, int maxLength, GUIStyle style)
        {
            GUIContent shared = GUIContent.ShareTextImage(content.text, content.image);
            TextFieldCore(position, GUIUtility.NextControlID(FocusType.KeyboardTabStop), shared, false, maxLength, style);
            return shared.text;
        }

        static string TextFieldString(Rect position, string text, bool multiline, int maxLength, GUIStyle style)
        {
            GUIContent shared = GUIContent.ShareText(text);
            TextFieldCore(position, GUIUtility.NextControlID(FocusType.KeyboardTabStop), shared, multiline, maxLength,
                          style);
            return shared.text;
        }

        public static string PasswordField(Rect position, string password, char maskChar)
        {
            return PasswordField(position, password, maskChar, -1, skin.textField);
        }

        public static string PasswordField(Rect position, string password, char maskChar, int maxLength)
        {
            return PasswordField(position, password, maskChar, maxLength, skin.textField);
        }

        public static string PasswordField(Rect position, string password, char maskChar, GUIStyle style)
        {
            return PasswordField(position, password, maskChar, -1, style);
        }

        // Key events edit the real password; the repaint and the press that places the cursor see a mask
        // of the same length.
        public static string PasswordField(Rect position, string password, char maskChar, int maxLength,
                                           GUIStyle style)
        {
            GUIContent shared = GUIContent.ShareText(PasswordMaskText(password, maskChar));
            bool before = changed;
            changed = false;
            int id = GUIUtility.NextControlID(FocusType.KeyboardTabStop);
            TextFieldCore(position, id, shared, false, maxLength, style, true);
            if (changed)
                password = shared.text;
            changed = changed || before;
            return password;
        }

        internal static string PasswordMaskText(string password, char maskChar)
        {
            EventType type = Event.current.type;
            if (type == EventType.Repaint || type == EventType.MouseDown)
                return GUIContent.kDefaultText.PadRight(password.Length, maskChar);
            return password;
        }

        internal static void TextFieldCore(Rect position, int id, GUIContent content, bool multiline, int maxLength,
                                           GUIStyle style)
        {
            TextFieldCore(position, id, content, multiline, maxLength, style, false);
        }

        static void TextFieldCore(Rect position, int id, GUIContent content, bool multiline, int maxLength,
                                  GUIStyle style, bool isPassword)
        {
            GUIUtility.CheckOnGUI();
            TextEditor editor = (TextEditor)GUIUtility.StateObjectFor(typeof(TextEditor), id);
            editor.content.text = content.text;
            editor.SaveBackup();
            editor.position = position;
            editor.style = style;
            editor.multiline = multiline;
            editor.controlID = id;
            editor.isPassword = isPassword;
            editor.ClampTextIndices();

            Event current = Event.current;
            bool edited = false;
            switch (current.type)
            {
                case EventType.MouseDown:
                    if (!position.Contains(current.mousePosition))
                        break;
                    GUIUtility.hotControl = id;
                    GUIUtility.keyboardControl = id;
                    editor.PlaceCursorAt(current.mousePosition);
                    if (current.clickCount == 2 && skin.settings.selectWordOnDoubleClick)
                        editor.SelectWordAtCursor();
                    if (current.clickCount == 3 && skin.settings.selectLineOnTripleClick)
                        editor.SelectParagraphAtCursor();
                    current.Use();
                    break;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl != id)
                        break;
                    editor.ExtendSelectionTo(current.mousePosition);
                    current.Use();
                    break;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl != id)
                        break;
                    GUIUtility.hotControl = 0;
                    current.Use();
                    break;
                case EventType.KeyDown:
                    if (GUIUtility.keyboardControl != id)
                        return;
                    if (editor.ProcessKey(current))
                    {
                        current.Use();
                        edited = true;
                        content.text = editor.content.text;
                        break;
                    }
                    // Tab moves the focus on; it is not the field's.
                    if (current.keyCode == KeyCode.Tab || current.character == '\t')
                        return;
                    char c = current.character;
                    if (c == '\n' && !multiline)
                        return;
                    Font font = style.font;
                    if (font == null)
                        font = skin.font;
                    if (c == '\n' || (font != null && font.HasCharacter(c)))
                    {
                        editor.InsertCharacter(c);
                        edited = true;
                    }
                    break;
                case EventType.Repaint:
                    if (GUIUtility.keyboardControl != id)
                        style.Draw(position, content, id, false);
                    else
                        editor.DrawWithSelection();
                    break;
            }
            if (!edited)
                return;
            changed = true;
            if (maxLength >= 0 && editor.content.text.Length > maxLength)
                CutToLength(editor, maxLength);
            content.text = editor.content.text;
            current.Use();
        }

        // Over the limit, the characters just inserted before the cursor go first; the text after the
        // cursor is never cut for them. A full field thus refuses what is typed wherever the cursor is,
        // rather than keeping the first maxLength characters and dropping text already typed.
        static void CutToLength(TextEditor editor, int maxLength)
        {
            string text = editor.content.text;
            int over = text.Length - maxLength;
            int inserted = text.Length - (editor.backupText == null ? 0 : editor.backupText.Length);
            int removed = Mathf.Min(Mathf.Min(over, Mathf.Max(inserted, 0)), editor.cursorIndex);
            text = text.Remove(editor.cursorIndex - removed, removed);
            editor.cursorIndex -= removed;
            editor.selectIndex = editor.cursorIndex;
            if (text.Length > maxLength)
                text = text.Substring(0, maxLength);
            editor.content.text = text;
            editor.ClampTextIndices();
        }
    }
}
