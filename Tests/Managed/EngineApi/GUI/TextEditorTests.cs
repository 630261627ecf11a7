using System;
using System.Collections;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace GUITests
{
    public class TextEditorTests
    {
        static TextEditor Editor(string text, int cursor, int select)
        {
            TextEditor editor = new TextEditor();
            editor.content.text = text;
            editor.cursorIndex = cursor;
            editor.selectIndex = select;
            return editor;
        }

        static string State(TextEditor e)
        {
            return e.content.text + " " + e.selectIndex + ".." + e.cursorIndex;
        }

        [Test]
        public void WordMovesStopAtBoundariesAndSkipSpaceRuns()
        {
            TextEditor e = Editor("ab cd", 0, 0);
            e.CursorWordRight();
            Assert.AreEqual(2, e.cursorIndex, "word right");
            e = Editor("ab cd", 0, 0);
            e.CursorNextWordStart();
            Assert.AreEqual("ab cd 3..3", State(e), "next word start");
            e = Editor("ab cd", 5, 5);
            e.CursorPreviousWordStart();
            Assert.AreEqual("ab cd 3..3", State(e), "previous word start");
            e = Editor("a\tb  c", 0, 0);
            Assert.AreEqual(2, e.NextWordStart(1), "after a tab");
            Assert.AreEqual(5, e.NextWordStart(3), "a space run before a word");
            Assert.AreEqual(2, Editor("a.b", 0, 0).NextWordStart(1), "punctuation is its own run");
            Assert.AreEqual(0, Editor("don't x", 0, 0).PreviousWordBoundary(5), "the apostrophe is in the word");
        }

        [Test]
        public void LeftAndRightCollapseASelectionToItsEnds()
        {
            foreach (int[] ends in new int[][] { new int[] { 2, 5 }, new int[] { 5, 2 } })
            {
                TextEditor e = Editor("abcdef", ends[0], ends[1]);
                e.CursorLeft();
                Assert.AreEqual("abcdef 2..2", State(e), "left from cursor " + ends[0]);
                e = Editor("abcdef", ends[0], ends[1]);
                e.CursorRight();
                Assert.AreEqual("abcdef 5..5", State(e), "right from cursor " + ends[0]);
            }
            TextEditor end = Editor("ab", 2, 2);
            end.CursorRight();
            Assert.AreEqual("ab 2..2", State(end), "right at the end stays");
        }

        [Test]
        public void UpCollapsesToTheRightEndThenMovesUpALine()
        {
            Font font = NativeGUI.NewFont(true, 0, new int[0]);
            NativeGUI.SetLineSpacing(font, 10);
            GUIStyle style = new GUIStyle();
            style.font = font;
            TextEditor e = Editor("abcd\nefgh", 1, 7);
            e.style = style;
            e.position = new Rect(0, 0, 200, 100);
            e.CursorUp();
            Assert.AreEqual("abcd\nefgh 2..2", State(e), "column 2 of the second line, then up");
            e.CursorDown();
            Assert.AreEqual("abcd\nefgh 7..7", State(e), "the remembered column brings it back");
        }

        [Test]
        public void DeletingAtTheEdgesChangesNothing()
        {
            TextEditor e = Editor("abc", 0, 0);
            Assert.IsFalse(e.DeleteBackward(), "backward at 0");
            Assert.AreEqual("abc 0..0", State(e));
            e = Editor("abc", 3, 3);
            Assert.IsFalse(e.DeleteForward(), "forward at the end");
            Assert.AreEqual("abc 3..3", State(e));
            e = Editor("abc", 1, 1);
            Assert.IsTrue(e.DeleteForward());
            Assert.AreEqual("ac 1..1", State(e), "forward keeps the cursor");
            Assert.IsTrue(e.DeleteBackward());
            Assert.AreEqual("c 0..0", State(e), "backward moves it");
            e = Editor("abcdef", 4, 1);
            Assert.IsTrue(e.DeleteBackward());
            Assert.AreEqual("aef 1..1", State(e), "a selection goes whole");
        }

        [Test]
        public void WordAndParagraphSelectionCoverTheRunAtTheCursor()
        {
            TextEditor e = Editor("foo.bar", 1, 1);
            e.SelectWordAtCursor();
            Assert.AreEqual("foo.bar 0..3", State(e), "inside the first word");
            e = Editor("foo.bar", 7, 7);
            e.SelectWordAtCursor();
            Assert.AreEqual("foo.bar 4..7", State(e), "at the end: the last run");
            e = Editor("one\ntwo two\nthree", 6, 6);
            e.SelectParagraphAtCursor();
            Assert.AreEqual(4 + ".." + 12, e.selectIndex + ".." + e.cursorIndex, "the paragraph and its line feed");
        }

        [Test]
        public void PasteReplacesTheSelectionAndCopyTakesIt()
        {
            GUIUtility.systemCopyBuffer = "XY";
            TextEditor e = Editor("abcd", 3, 1);
            Assert.IsTrue(e.Paste());
            Assert.AreEqual("aXYd 3..3", State(e));
            e = Editor("hello", 1, 4);
            e.Copy();
            Assert.AreEqual("ell", GUIUtility.systemCopyBuffer);
            Assert.IsTrue(e.Cut());
            Assert.AreEqual("ho 1..1", State(e));
            GUIUtility.systemCopyBuffer = "";
            Assert.IsFalse(Editor("ab", 1, 1).Paste(), "an empty buffer pastes nothing");
        }

        [Test]
        public void FocusSelectsAllOfALineAndStartsAnAreaAtZero()
        {
            TextEditor line = Editor("hello", 2, 2);
            line.OnKeyboardFocusGained();
            Assert.AreEqual("hello 5..0", State(line));
            TextEditor area = Editor("hello", 2, 2);
            area.multiline = true;
            area.OnKeyboardFocusGained();
            Assert.AreEqual("hello 0..0", State(area));
        }

        static Event Key(KeyCode key, EventModifiers modifiers)
        {
            Event e = new Event();
            e.type = EventType.KeyDown;
            e.keyCode = key;
            e.modifiers = modifiers;
            return e;
        }

        [Test]
        public void EveryKeyIsBoundToItsOperation()
        {
            const EventModifiers F = EventModifiers.FunctionKey;
            const EventModifiers S = EventModifiers.Shift | EventModifiers.FunctionKey;
            const EventModifiers C = EventModifiers.Control | EventModifiers.FunctionKey;
            const EventModifiers A = EventModifiers.Alt | EventModifiers.FunctionKey;
            const EventModifiers M = EventModifiers.Command | EventModifiers.FunctionKey;
            const EventModifiers SC = S | EventModifiers.Control;
            const EventModifiers SA = S | EventModifiers.Alt;
            const EventModifiers SM = S | EventModifiers.Command;
            const EventModifiers Cmd = EventModifiers.Command;
            const EventModifiers Ctl = EventModifiers.Control;
            object[] table = {
                KeyCode.Left, F, "CursorLeft", KeyCode.Right, F, "CursorRight",
                KeyCode.Up, F, "CursorUp", KeyCode.Down, F, "CursorDown",
                KeyCode.Left, S, "ExtendLeft", KeyCode.Right, S, "ExtendRight",
                KeyCode.Up, S, "ExtendUp", KeyCode.Down, S, "ExtendDown",
                KeyCode.Delete, F, "DeleteForward", KeyCode.Backspace, F, "DeleteBackward",
                KeyCode.Left, C, "CursorVisualLineStart", KeyCode.Right, C, "CursorVisualLineEnd",
                KeyCode.Left, A, "CursorWordLeft", KeyCode.Right, A, "CursorWordRight",
                KeyCode.Up, A, "CursorParagraphBack", KeyCode.Down, A, "CursorParagraphForward",
                KeyCode.Left, M, "CursorVisualLineStart", KeyCode.Right, M, "CursorVisualLineEnd",
                KeyCode.Up, M, "CursorTextStart", KeyCode.Down, M, "CursorTextEnd",
                KeyCode.Home, S, "ExtendToTextStart", KeyCode.End, S, "ExtendToTextEnd",
                KeyCode.Left, SC, "ExpandToVisualLineStart", KeyCode.Right, SC, "ExpandToVisualLineEnd",
                KeyCode.Up, SC, "ExtendParagraphBack", KeyCode.Down, SC, "ExtendParagraphForward",
                KeyCode.Left, SA, "ExtendWordLeft", KeyCode.Right, SA, "ExtendWordRight",
                KeyCode.Up, SA, "ExtendParagraphBack", KeyCode.Down, SA, "ExtendParagraphForward",
                KeyCode.Left, SM, "ExpandToVisualLineStart", KeyCode.Right, SM, "ExpandToVisualLineEnd",
                KeyCode.Up, SM, "ExtendToTextStart", KeyCode.Down, SM, "ExtendToTextEnd",
                KeyCode.A, Cmd, "SelectAll", KeyCode.X, Cmd, "Cut", KeyCode.C, Cmd, "Copy", KeyCode.V, Cmd, "Paste",
                KeyCode.D, Ctl, "DeleteForward", KeyCode.H, Ctl, "DeleteBackward", KeyCode.B, Ctl, "CursorLeft",
                KeyCode.F, Ctl, "CursorRight", KeyCode.A, Ctl, "CursorLineStart", KeyCode.E, Ctl, "CursorLineEnd",
            };
            Editor("", 0, 0).ProcessKey(Key(KeyCode.F5, 0));
            Hashtable bound = (Hashtable)typeof(TextEditor).GetField("s_Keyactions", BindingFlags.NonPublic | BindingFlags.Static)
                .GetValue(null);
            for (int i = 0; i < table.Length; i += 3)
            {
                Event key = Key((KeyCode)table[i], (EventModifiers)table[i + 1]);
                Assert.AreEqual(table[i + 2], bound.Contains(key) ? bound[key].ToString() : "unbound", key.ToString());
            }
            Assert.AreEqual(table.Length / 3, bound.Count, "no other binding");
        }

        [Test]
        public void AnUnboundKeyIsLeftAloneAndCapsLockDoesNotStopABinding()
        {
            TextEditor e = Editor("abc", 2, 2);
            Event unbound = Key(KeyCode.F5, EventModifiers.Shift | EventModifiers.CapsLock);
            Assert.IsFalse(e.ProcessKey(unbound));
            Assert.AreEqual(EventModifiers.Shift | EventModifiers.CapsLock, unbound.modifiers);
            Event left = Key(KeyCode.Left, EventModifiers.FunctionKey | EventModifiers.CapsLock);
            Assert.IsTrue(e.ProcessKey(left));
            Assert.AreEqual("abc 1..1", State(e));
            Assert.AreEqual(EventModifiers.FunctionKey | EventModifiers.CapsLock, left.modifiers, "modifiers restored");
        }

        [Test]
        public void AnOperationWithoutAMethodIsLoggedAndChangesNothing()
        {
            TextEditor e = Editor("abc", 1, 1);
            Assert.IsFalse(e.ExecuteOperation((TextEditor.TextEditOp)8));
            Assert.AreEqual("abc 1..1", State(e));
        }
    }
}
