using System;
using System.Collections;

namespace TavikEngine
{
    // The editing state of one text field: text, cursor and selection anchor as string indices, and the
    // operations that move them, edit the text and map keys to operations.
    public class TextEditor : IKeyboardFocusListener
    {
        public enum CharacterType
        {
            WordCharacter = 0,
            Punctuation = 1,
            Whitespace = 3,
        }

        public enum TextEditOp
        {
            CursorLeft = 0, CursorRight = 1, CursorUp = 2, CursorDown = 3, CursorLineStart = 4, CursorLineEnd = 5,
            CursorTextStart = 6, CursorTextEnd = 7, CursorVisualLineStart = 10, CursorVisualLineEnd = 11,
            CursorWordLeft = 12, CursorWordRight = 13, CursorParagraphForward = 14, CursorParagraphBack = 15,
            CursorNextWordStart = 16, CursorPreviousWordStart = 17, ExtendLeft = 18, ExtendRight = 19,
            ExtendUp = 20, ExtendDown = 21, ExtendToTextStart = 22, ExtendToTextEnd = 23,
            ExpandToVisualLineStart = 26, ExpandToVisualLineEnd = 27, ExtendToVisualLineStart = 28,
            ExtendToVisualLineEnd = 29, ExtendWordLeft = 30, ExtendWordRight = 31, ExtendToPreviousWordStart = 32,
            ExtendToNextWordStart = 33, ExtendParagraphBack = 34, ExtendParagraphForward = 35,
            DeleteForward = 36, DeleteBackward = 37, Cut = 39, Copy = 40, Paste = 41, SelectAll = 42,
            CollapseSelection = 43,
        }

        public GUIContent content = new GUIContent();
        public GUIStyle style;
        public string backupText;
        public int cursorIndex;
        public int selectIndex;
        public int controlID;
        public Rect position;
        public bool multiline;
        public bool hasCursorPixelPosition;
        public Vector2 cursorPixelPosition;
        public int backupCursorIndex;
        public int backupSelectIndex;
        // A password never reaches the copy buffer.
        internal bool isPassword;

        static Hashtable s_Keyactions;

        string text { get { return content.text; } set { content.text = value; } }

        // ---- Focus and the field's calls ----

        public void OnKeyboardFocusGained()
        {
            if (multiline)
                cursorIndex = selectIndex = 0;
            else
                SelectAll();
        }

        public void OnKeyboardFocusLost() { }

        public void SaveBackup()
        {
            backupText = text;
            backupCursorIndex = cursorIndex;
            backupSelectIndex = selectIndex;
        }

        public void RestoreBackup()
        {
            text = backupText;
            cursorIndex = backupCursorIndex;
            selectIndex = backupSelectIndex;
        }

        public void ClampTextIndices()
        {
            int n = text.Length;
            cursorIndex = Mathf.Clamp(cursorIndex, 0, n);
            selectIndex = Mathf.Clamp(selectIndex, 0, n);
        }

        public void PlaceCursorAt(Vector2 point)
        {
            cursorIndex = selectIndex = style.GetCursorStringIndex(position, content, point);
        }

        public void ExtendSelectionTo(Vector2 point)
        {
            cursorIndex = style.GetCursorStringIndex(position, content, point);
        }

        public void DrawWithSelection()
        {
            style.DrawWithTextSelection(position, content, controlID, cursorIndex, selectIndex);
        }

        // ---- Character classes and boundaries ----

        public static bool IsWordCharacter(char c)
        {
            return Char.IsLetterOrDigit(c) || c == '\'';
        }

        public CharacterType CharacterClassOf(char c)
        {
            if (Char.IsWhiteSpace(c))
                return CharacterType.Whitespace;
            return IsWordCharacter(c) ? CharacterType.WordCharacter : CharacterType.Punctuation;
        }

        public int NextWordBoundary(int i)
        {
            string t = text;
            while (i < t.Length && !IsWordCharacter(t[i]))
                ++i;
            while (i < t.Length && IsWordCharacter(t[i]))
                ++i;
            return i;
        }

        public int PreviousWordBoundary(int i)
        {
            string t = text;
            --i;
            while (i > 0 && !IsWordCharacter(t[i]))
                --i;
            while (i >= 0 && IsWordCharacter(t[i]))
                --i;
            return i + 1;
        }

        public int NextWordStart(int i)
        {
            string t = text;
            int n = t.Length;
            if (i == n)
                return n;
            char c = t[i];
            CharacterType k = CharacterClassOf(c);
            if (k != CharacterType.Whitespace)
            {
                ++i;
                while (i < n && CharacterClassOf(t[i]) == k)
                    ++i;
            }
            else if (c == '\t' || c == '\n')
            {
                return i + 1;
            }
            if (i == n)
                return n;
            if (t[i] == ' ')
                while (i < n && Char.IsWhiteSpace(t[i]))
                    ++i;
            return i;
        }

        public int PreviousWordStart(int i)
        {
            string t = text;
            if (i == 0)
                return 0;
            --i;
            while (i > 0 && t[i] == ' ')
                --i;
            CharacterType k = CharacterClassOf(t[i]);
            if (k != CharacterType.Whitespace)
                while (i > 0 && CharacterClassOf(t[i - 1]) == k)
                    --i;
            return i;
        }

        public int EndOfCharacterRun(int i, int direction)
        {
            string t = text;
            CharacterType k = CharacterClassOf(t[i]);
            do
            {
                i += direction;
                if (i < 0)
                    return 0;
                if (i >= t.Length)
                    return t.Length;
            } while (CharacterClassOf(t[i]) == k);
            return direction == 1 ? i : i + 1;
        }

        public int VisualLineStartIndex(int i)
        {
            Vector2 q = style.GetCursorPixelPosition(position, content, i);
            q.x = 0;
            return style.GetCursorStringIndex(position, content, q);
        }

        public int VisualLineEndIndex(int i)
        {
            Vector2 q = style.GetCursorPixelPosition(position, content, i);
            q.x += 5000;
            return style.GetCursorStringIndex(position, content, q);
        }

        public void CaptureCursorPixelPosition()
        {
            if (hasCursorPixelPosition)
                return;
            cursorPixelPosition = style.GetCursorPixelPosition(position, content, cursorIndex);
            hasCursorPixelPosition = true;
        }

        public void ForgetCursorPixelPosition() { hasCursorPixelPosition = false; }

        int IndexAtRememberedPixel(float dy)
        {
            CaptureCursorPixelPosition();
            cursorPixelPosition.y += dy;
            return style.GetCursorStringIndex(position, content, cursorPixelPosition);
        }

        // Index after the last line feed at or before i (0 when none).
        int ParagraphStartBefore(int i)
        {
            return i < 0 ? 0 : text.LastIndexOf('\n', i) + 1;
        }

        int ParagraphEndAfter(int i)
        {
            int at = i < text.Length ? text.IndexOf('\n', i) : -1;
            return at < 0 ? text.Length : at;
        }

        // ---- Moves: the anchor follows the cursor ----

        public bool hasSelection { get { return cursorIndex != selectIndex; } }

        public void CursorLeft()
        {
            ForgetCursorPixelPosition();
            if (!hasSelection)
                selectIndex = cursorIndex = Mathf.Max(cursorIndex - 1, 0);
            else if (cursorIndex > selectIndex)
                cursorIndex = selectIndex;
            else
                selectIndex = cursorIndex;
        }

        public void CursorRight()
        {
            ForgetCursorPixelPosition();
            if (!hasSelection)
            {
                ++cursorIndex;
                ClampTextIndices();
                selectIndex = cursorIndex;
            }
            else if (cursorIndex < selectIndex)
            {
                cursorIndex = selectIndex;
            }
            else
            {
                selectIndex = cursorIndex;
            }
        }

        public void CursorUp()
        {
            if (selectIndex < cursorIndex)
                selectIndex = cursorIndex;
            else
                cursorIndex = selectIndex;
            cursorIndex = selectIndex = IndexAtRememberedPixel(-style.lineHeight);
            if (cursorIndex <= 0)
                ForgetCursorPixelPosition();
        }

        public void CursorDown()
        {
            if (cursorIndex < selectIndex)
                selectIndex = cursorIndex;
            else
                cursorIndex = selectIndex;
            cursorIndex = selectIndex = IndexAtRememberedPixel(style.lineHeight);
            if (cursorIndex == text.Length)
                ForgetCursorPixelPosition();
        }

        public void CursorLineStart()
        {
            int i = Mathf.Min(cursorIndex, selectIndex);
            cursorIndex = selectIndex = ParagraphStartBefore(i - 1);
        }

        public void CursorLineEnd()
        {
            int i = Mathf.Max(cursorIndex, selectIndex);
            cursorIndex = selectIndex = ParagraphEndAfter(i);
        }

        public void CursorTextStart() { cursorIndex = selectIndex = 0; }
        public void CursorTextEnd() { cursorIndex = selectIndex = text.Length; }

        public void CursorVisualLineStart()
        {
            cursorIndex = selectIndex = VisualLineStartIndex(Mathf.Min(cursorIndex, selectIndex));
        }

        public void CursorVisualLineEnd()
        {
            cursorIndex = selectIndex = VisualLineEndIndex(Mathf.Max(cursorIndex, selectIndex));
        }

        public void CursorWordLeft()
        {
            cursorIndex = Mathf.Min(cursorIndex, selectIndex);
            cursorIndex = selectIndex = PreviousWordBoundary(cursorIndex);
        }

        public void CursorWordRight()
        {
            ForgetCursorPixelPosition();
            cursorIndex = Mathf.Max(cursorIndex, selectIndex);
            cursorIndex = selectIndex = NextWordBoundary(cursorIndex);
        }

        public void CursorParagraphForward()
        {
            cursorIndex = Mathf.Max(cursorIndex, selectIndex);
            if (cursorIndex < text.Length)
                cursorIndex = selectIndex = ParagraphEndAfter(cursorIndex + 1);
        }

        public void CursorParagraphBack()
        {
            cursorIndex = Mathf.Min(cursorIndex, selectIndex);
            cursorIndex = selectIndex = cursorIndex > 1 ? ParagraphStartBefore(cursorIndex - 2) : 0;
        }

        public void CursorNextWordStart()
        {
            ForgetCursorPixelPosition();
            if (hasSelection)
                CursorRight();
            else
                cursorIndex = selectIndex = NextWordStart(cursorIndex);
        }

        public void CursorPreviousWordStart()
        {
            ForgetCursorPixelPosition();
            if (hasSelection)
                CursorLeft();
            else
                cursorIndex = selectIndex = PreviousWordStart(cursorIndex);
        }

        // ---- Selection extensions: the anchor stays ----

        public void ExtendLeft() { cursorIndex = Mathf.Max(cursorIndex - 1, 0); }
        public void ExtendRight() { cursorIndex = Mathf.Min(cursorIndex + 1, text.Length); }
        public void ExtendUp() { cursorIndex = IndexAtRememberedPixel(-style.lineHeight); }
        public void ExtendDown() { cursorIndex = IndexAtRememberedPixel(style.lineHeight); }
        public void ExtendToTextStart() { cursorIndex = 0; }
        public void ExtendToTextEnd() { cursorIndex = text.Length; }

        public void ExtendToVisualLineStart()
        {
            ForgetCursorPixelPosition();
            cursorIndex = VisualLineStartIndex(cursorIndex);
        }

        public void ExtendToVisualLineEnd()
        {
            ForgetCursorPixelPosition();
            cursorIndex = VisualLineEndIndex(cursorIndex);
        }

        public void ExpandToVisualLineStart()
        {
            ForgetCursorPixelPosition();
            if (cursorIndex < selectIndex)
            {
                cursorIndex = VisualLineStartIndex(cursorIndex);
            }
            else
            {
                int old = cursorIndex;
                cursorIndex = VisualLineStartIndex(selectIndex);
                selectIndex = old;
            }
        }

        public void ExpandToVisualLineEnd()
        {
            ForgetCursorPixelPosition();
            if (selectIndex < cursorIndex)
            {
                cursorIndex = VisualLineEndIndex(cursorIndex);
            }
            else
            {
                int old = cursorIndex;
                cursorIndex = VisualLineEndIndex(selectIndex);
                selectIndex = old;
            }
        }

        public void ExtendWordLeft()
        {
            ForgetCursorPixelPosition();
            int anchor = selectIndex;
            int old = cursorIndex;
            selectIndex = cursorIndex;
            CursorWordLeft();
            selectIndex = anchor;
            if (anchor < old)
                cursorIndex = Mathf.Max(cursorIndex, selectIndex);
        }

        public void ExtendWordRight()
        {
            ForgetCursorPixelPosition();
            int anchor = selectIndex;
            int old = cursorIndex;
            selectIndex = cursorIndex;
            CursorWordRight();
            selectIndex = anchor;
            if (old < anchor)
                cursorIndex = Mathf.Min(cursorIndex, selectIndex);
        }

        public void ExtendToPreviousWordStart()
        {
            ForgetCursorPixelPosition();
            cursorIndex = PreviousWordStart(cursorIndex);
        }

        public void ExtendToNextWordStart()
        {
            ForgetCursorPixelPosition();
            cursorIndex = NextWordStart(cursorIndex);
        }

        public void ExtendParagraphBack()
        {
            ForgetCursorPixelPosition();
            if (cursorIndex < 2)
            {
                cursorIndex = selectIndex = 0;
                return;
            }
            int old = cursorIndex;
            cursorIndex = ParagraphStartBefore(cursorIndex - 2);
            if (selectIndex < old)
                cursorIndex = Mathf.Max(cursorIndex, selectIndex);
        }

        public void ExtendParagraphForward()
        {
            ForgetCursorPixelPosition();
            if (cursorIndex >= text.Length)
                return;
            int old = cursorIndex;
            cursorIndex = ParagraphEndAfter(cursorIndex + 1);
            if (old < selectIndex)
                cursorIndex = Mathf.Min(cursorIndex, selectIndex);
        }

        // ---- Editing ----

        public bool DeleteSelection()
        {
            int n = text.Length;
            if (cursorIndex > n)
                cursorIndex = n;
            if (selectIndex > n)
                selectIndex = n;
            if (cursorIndex == selectIndex)
                return false;
            if (cursorIndex < selectIndex)
            {
                text = text.Substring(0, cursorIndex) + text.Substring(selectIndex);
                selectIndex = cursorIndex;
            }
            else
            {
                text = text.Substring(0, selectIndex) + text.Substring(cursorIndex);
                cursorIndex = selectIndex;
            }
            ForgetCursorPixelPosition();
            return true;
        }

        public void ReplaceSelection(string replace)
        {
            DeleteSelection();
            text = text.Insert(cursorIndex, replace);
            selectIndex = cursorIndex += replace.Length;
            ForgetCursorPixelPosition();
        }

        public void InsertCharacter(char c)
        {
            ReplaceSelection(c.ToString());
        }

        public bool DeleteForward()
        {
            if (hasSelection)
                return DeleteSelection();
            if (cursorIndex >= text.Length)
                return false;
            text = text.Remove(cursorIndex, 1);
            return true;
        }

        public bool DeleteBackward()
        {
            if (hasSelection)
                return DeleteSelection();
            if (cursorIndex <= 0)
                return false;
            text = text.Remove(cursorIndex - 1, 1);
            selectIndex = --cursorIndex;
            ForgetCursorPixelPosition();
            return true;
        }

        public void SelectAll()
        {
            cursorIndex = 0;
            selectIndex = text.Length;
            ForgetCursorPixelPosition();
        }

        public void CollapseSelection()
        {
            selectIndex = cursorIndex;
            ForgetCursorPixelPosition();
        }

        public void Copy()
        {
            if (!hasSelection || isPassword)
                return;
            int from = Mathf.Min(cursorIndex, selectIndex);
            GUIUtility.systemCopyBuffer = text.Substring(from, Mathf.Max(cursorIndex, selectIndex) - from);
        }

        public bool Cut()
        {
            if (isPassword)
                return false;
            Copy();
            return DeleteSelection();
        }

        public bool Paste()
        {
            string buffer = GUIUtility.systemCopyBuffer;
            if (String.IsNullOrEmpty(buffer))
                return false;
            ReplaceSelection(buffer);
            return true;
        }

        public void SelectWordAtCursor()
        {
            ForgetCursorPixelPosition();
            selectIndex = cursorIndex;
            int n = text.Length;
            if (n == 0)
                return;
            if (cursorIndex >= n)
            {
                cursorIndex = n - 1;
                if (selectIndex >= n)
                    --selectIndex;
            }
            cursorIndex = EndOfCharacterRun(cursorIndex, 1);
            selectIndex = EndOfCharacterRun(selectIndex, -1);
        }

        public void SelectParagraphAtCursor()
        {
            ForgetCursorPixelPosition();
            int n = text.Length;
            if (cursorIndex < n)
            {
                int at = text.IndexOf('\n', cursorIndex);
                cursorIndex = at < 0 ? n : at + 1;
            }
            if (selectIndex != 0)
                selectIndex = ParagraphStartBefore(selectIndex - 1);
        }

        // ---- Operations and key bindings ----

        public bool ExecuteOperation(TextEditOp operation)
        {
            switch (operation)
            {
                case TextEditOp.CursorLeft: CursorLeft(); break;
                case TextEditOp.CursorRight: CursorRight(); break;
                case TextEditOp.CursorUp: CursorUp(); break;
                case TextEditOp.CursorDown: CursorDown(); break;
                case TextEditOp.CursorLineStart: CursorLineStart(); break;
                case TextEditOp.CursorLineEnd: CursorLineEnd(); break;
                case TextEditOp.CursorTextStart: CursorTextStart(); break;
                case TextEditOp.CursorTextEnd: CursorTextEnd(); break;
                case TextEditOp.CursorVisualLineStart: CursorVisualLineStart(); break;
                case TextEditOp.CursorVisualLineEnd: CursorVisualLineEnd(); break;
                case TextEditOp.CursorWordLeft: CursorWordLeft(); break;
                case TextEditOp.CursorWordRight: CursorWordRight(); break;
                case TextEditOp.CursorParagraphForward: CursorParagraphForward(); break;
                case TextEditOp.CursorParagraphBack: CursorParagraphBack(); break;
                case TextEditOp.CursorNextWordStart: CursorNextWordStart(); break;
                case TextEditOp.CursorPreviousWordStart: CursorPreviousWordStart(); break;
                case TextEditOp.ExtendLeft: ExtendLeft(); break;
                case TextEditOp.ExtendRight: ExtendRight(); break;
                case TextEditOp.ExtendUp: ExtendUp(); break;
                case TextEditOp.ExtendDown: ExtendDown(); break;
                case TextEditOp.ExtendToTextStart: ExtendToTextStart(); break;
                case TextEditOp.ExtendToTextEnd: ExtendToTextEnd(); break;
                case TextEditOp.ExpandToVisualLineStart: ExpandToVisualLineStart(); break;
                case TextEditOp.ExpandToVisualLineEnd: ExpandToVisualLineEnd(); break;
                case TextEditOp.ExtendToVisualLineStart: ExtendToVisualLineStart(); break;
                case TextEditOp.ExtendToVisualLineEnd: ExtendToVisualLineEnd(); break;
                case TextEditOp.ExtendWordLeft: ExtendWordLeft(); break;
                case TextEditOp.ExtendWordRight: ExtendWordRight(); break;
                case TextEditOp.ExtendToPreviousWordStart: ExtendToPreviousWordStart(); break;
                case TextEditOp.ExtendToNextWordStart: ExtendToNextWordStart(); break;
                case TextEditOp.ExtendParagraphBack: ExtendParagraphBack(); break;
                case TextEditOp.ExtendParagraphForward: ExtendParagraphForward(); break;
                case TextEditOp.DeleteForward: return DeleteForward();
                case TextEditOp.DeleteBackward: return DeleteBackward();
                case TextEditOp.Cut: return Cut();
                case TextEditOp.Copy: Copy(); break;
                case TextEditOp.Paste: return Paste();
                case TextEditOp.SelectAll: SelectAll(); break;
                case TextEditOp.CollapseSelection: CollapseSelection(); break;
                default:
                    Debug.Log("Unimplemented text edit operation: " + operation);
                    break;
            }
            return false;
        }

        public bool ProcessKey(Event e)
        {
            EnsureKeyBindings();
            EventModifiers kept = e.modifiers;
            e.modifiers &= ~EventModifiers.CapsLock;
            bool bound = s_Keyactions.Contains(e);
            if (bound)
                ExecuteOperation((TextEditOp)s_Keyactions[e]);
            e.modifiers = kept;
            return bound;
        }

        static void BindKey(string key, TextEditOp operation)
        {
            s_Keyactions[Event.KeyboardEvent(key)] = operation;
        }

        // Key descriptions: # shift, ^ control, % command, & alt, then a key name.
        static readonly object[] s_CommonBindings = {
            "left", TextEditOp.CursorLeft, "right", TextEditOp.CursorRight, "up", TextEditOp.CursorUp,
            "down", TextEditOp.CursorDown, "#left", TextEditOp.ExtendLeft, "#right", TextEditOp.ExtendRight,
            "#up", TextEditOp.ExtendUp, "#down", TextEditOp.ExtendDown, "delete", TextEditOp.DeleteForward,
            "backspace", TextEditOp.DeleteBackward,
        };

        static readonly object[] s_FirstPlatformBindings = {
            "^left", TextEditOp.CursorVisualLineStart, "^right", TextEditOp.CursorVisualLineEnd,
            "&left", TextEditOp.CursorWordLeft, "&right", TextEditOp.CursorWordRight,
            "&up", TextEditOp.CursorParagraphBack, "&down", TextEditOp.CursorParagraphForward,
            "%left", TextEditOp.CursorVisualLineStart, "%right", TextEditOp.CursorVisualLineEnd,
            "%up", TextEditOp.CursorTextStart, "%down", TextEditOp.CursorTextEnd,
            "#home", TextEditOp.ExtendToTextStart, "#end", TextEditOp.ExtendToTextEnd,
            "#^left", TextEditOp.ExpandToVisualLineStart, "#^right", TextEditOp.ExpandToVisualLineEnd,
            "#^up", TextEditOp.ExtendParagraphBack, "#^down", TextEditOp.ExtendParagraphForward,
            "#&left", TextEditOp.ExtendWordLeft, "#&right", TextEditOp.ExtendWordRight,
            "#&up", TextEditOp.ExtendParagraphBack, "#&down", TextEditOp.ExtendParagraphForward,
            "#%left", TextEditOp.ExpandToVisualLineStart, "#%right", TextEditOp.ExpandToVisualLineEnd,
            "#%up", TextEditOp.ExtendToTextStart, "#%down", TextEditOp.ExtendToTextEnd,
            "%a", TextEditOp.SelectAll, "%x", TextEditOp.Cut, "%c", TextEditOp.Copy, "%v", TextEditOp.Paste,
            "^d", TextEditOp.DeleteForward, "^h", TextEditOp.DeleteBackward, "^b", TextEditOp.CursorLeft,
            "^f", TextEditOp.CursorRight, "^a", TextEditOp.CursorLineStart, "^e", TextEditOp.CursorLineEnd,
        };

        static readonly object[] s_SecondPlatformBindings = {
            "home", TextEditOp.CursorVisualLineStart, "end", TextEditOp.CursorVisualLineEnd,
            "^left", TextEditOp.CursorPreviousWordStart, "^right", TextEditOp.CursorNextWordStart,
            "^up", TextEditOp.CursorParagraphBack, "^down", TextEditOp.CursorParagraphForward,
            "#^left", TextEditOp.ExtendToPreviousWordStart, "#^right", TextEditOp.ExtendToNextWordStart,
            "#^up", TextEditOp.ExtendParagraphBack, "#^down", TextEditOp.ExtendParagraphForward,
            "#home", TextEditOp.ExtendToVisualLineStart, "#end", TextEditOp.ExtendToVisualLineEnd,
            "^a", TextEditOp.SelectAll, "^x", TextEditOp.Cut, "^c", TextEditOp.Copy, "^v", TextEditOp.Paste,
        };

        static void BindAll(object[] bindings)
        {
            for (int i = 0; i < bindings.Length; i += 2)
                BindKey((string)bindings[i], (TextEditOp)bindings[i + 1]);
        }

        static void EnsureKeyBindings()
        {
            if (s_Keyactions != null)
                return;
            s_Keyactions = new Hashtable();
            BindAll(s_CommonBindings);
            int platform = (int)Application.platform;
            BindAll(platform == 2 || platform == 5 ? s_SecondPlatformBindings : s_FirstPlatformBindings);
        }
    }
}
