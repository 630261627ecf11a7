using System;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace GUITests
{
    public class TextFieldTests
    {
        delegate void BeginPass(Event evt, int skinMode, int instanceID, bool useLayout);
        delegate void EndPass(bool useLayout, bool endWindows);

        static readonly Rect kField = new Rect(0, 0, 100, 20);
        static readonly Rect kOther = new Rect(0, 40, 100, 20);
        static GUIStyle s_Style;

        static GUIStyle Style()
        {
            if (s_Style == null)
            {
                Font font = NativeGUI.NewFont(true, 0, new int[0]);
                NativeGUI.SetLineSpacing(font, 10);
                s_Style = new GUIStyle();
                s_Style.font = font;
            }
            return s_Style;
        }

        // One GUI pass of the event through the body; returns the event's type afterwards.
        static EventType Pass(Event evt, Action body)
        {
            return Pass(evt, body, false);
        }

        // With layout, a layout pass goes first, as the engine runs one before each event.
        static EventType Pass(Event evt, Action body, bool useLayout)
        {
            if (useLayout)
                Pass(new Event { type = EventType.Layout }, body, true, true);
            return Pass(evt, body, useLayout, true);
        }

        static EventType Pass(Event evt, Action body, bool useLayout, bool once)
        {
            // The pass sets the skin's selection settings: the built-in skin must be there.
            ScriptFrames.OpenBuiltinSkin();
            const BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Static;
            BeginPass begin = (BeginPass)Delegate.CreateDelegate(typeof(BeginPass), typeof(GUIUtility).GetMethod("BeginGUI", flags));
            EndPass end = (EndPass)Delegate.CreateDelegate(typeof(EndPass), typeof(GUIUtility).GetMethod("EndGUI", flags));
            begin(evt, 0, 4242, useLayout);
            try
            {
                GUI.skin.settings.selectWordOnDoubleClick = true;
                GUI.skin.settings.selectLineOnTripleClick = true;
                body();
            }
            finally
            {
                end(useLayout, false);
            }
            return evt.type;
        }

        static Event Mouse(EventType type, float x, float y, int clicks)
        {
            Event e = new Event();
            e.type = type;
            e.mousePosition = new Vector2(x, y);
            e.clickCount = clicks;
            return e;
        }

        static Event Typed(char c, KeyCode key)
        {
            Event e = new Event();
            e.type = EventType.KeyDown;
            e.character = c;
            e.keyCode = key;
            return e;
        }

        static Event Bound(string description)
        {
            return Event.KeyboardEvent(description);
        }

        // Clicks into the field at x and releases, leaving it focused with the cursor there.
        static void ClickInto(Action body, float x, int clicks)
        {
            Pass(Mouse(EventType.MouseDown, x, 5, clicks), body);
            Pass(Mouse(EventType.MouseUp, x, 5, clicks), body);
        }

        static TextEditor EditorOfFocus()
        {
            return (TextEditor)GUIUtility.ExistingStateObject(typeof(TextEditor), GUIUtility.keyboardControl);
        }

        static void Unfocus()
        {
            GUIUtility.keyboardControl = 0;
            GUIUtility.hotControl = 0;
        }

        [Test]
        public void AFullFieldKeepsItsTextButReportsTheEdit()
        {
            string text = "abc";
            bool changed = false;
            Action field = delegate {
                GUI.changed = false;
                text = GUI.TextField(kField, text, 3, Style());
                changed = GUI.changed;
            };
            ClickInto(field, 1.2f, 1);
            EventType after = Pass(Typed('x', KeyCode.X), field);
            Unfocus();
            Assert.AreEqual("abc", text, "the insertion is cut, not the text after the cursor");
            Assert.IsTrue(changed, "changed");
            Assert.AreEqual(EventType.Used, after, "the key event is used");
        }

        [Test]
        public void ReturnEndsNoLineInAFieldAndBreaksOneInAnArea()
        {
            string line = "ab";
            string area = "ab";
            Action lineField = delegate { line = GUI.TextField(kField, line, 10, Style()); };
            Action areaField = delegate { area = GUI.TextArea(kField, area, 10, Style()); };
            ClickInto(lineField, 1.2f, 1);
            Assert.AreEqual(EventType.KeyDown, Pass(Typed('\n', KeyCode.Return), lineField), "not used");
            Assert.AreEqual("ab", line);
            Unfocus();
            ClickInto(areaField, 1.2f, 1);
            Assert.AreEqual(EventType.Used, Pass(Typed('\n', KeyCode.Return), areaField));
            Assert.AreEqual("a\nb", area);
            Assert.AreEqual(EventType.KeyDown, Pass(Typed('\t', KeyCode.Tab), areaField), "Tab is not consumed");
            Assert.AreEqual("a\nb", area);
            Unfocus();
        }

        [Test]
        public void DoubleAndTripleClicksSelectTheWordAndTheParagraph()
        {
            string text = "foo bar\nbaz";
            Action area = delegate { text = GUI.TextArea(kField, text, Style()); };
            ClickInto(area, 5.2f, 2);
            TextEditor editor = EditorOfFocus();
            Assert.AreEqual("4..7", editor.selectIndex + ".." + editor.cursorIndex, "the word under the pointer");
            ClickInto(area, 5.2f, 3);
            Assert.AreEqual("0..8", editor.selectIndex + ".." + editor.cursorIndex, "the paragraph");
            Unfocus();
        }

        [Test]
        public void APasswordFieldEditsTheRealTextAndNeverCopiesIt()
        {
            string password = "ab";
            string masked = null;
            Action field = delegate {
                password = GUI.PasswordField(kField, password, '*', Style());
                if (Event.current.type == EventType.Repaint)
                    masked = (string)typeof(GUI).GetMethod("PasswordMaskText", BindingFlags.NonPublic | BindingFlags.Static)
                        .Invoke(null, new object[] { password, '*' });
            };
            ClickInto(field, 2.2f, 1);
            Pass(Typed('c', KeyCode.C), field);
            Assert.AreEqual("abc", password, "typed into the real password");
            Pass(new Event { type = EventType.Repaint }, field);
            Assert.AreEqual("***", masked, "one mask character per character");
            GUIUtility.systemCopyBuffer = "kept";
            Pass(Bound("%a"), field);
            Pass(Bound("%c"), field);
            Pass(Bound("%x"), field);
            Assert.AreEqual("kept", GUIUtility.systemCopyBuffer, "copy and cut do nothing");
            Assert.AreEqual("abc", password, "cut deleted nothing");
            Unfocus();
        }

        [Test]
        public void OnlyTheFocusedFieldTakesKeys()
        {
            string first = "one";
            string second = "two";
            Action fields = delegate {
                first = GUI.TextField(kField, first, Style());
                second = GUI.TextField(kOther, second, Style());
            };
            Pass(Mouse(EventType.MouseDown, 3.2f, 45, 1), fields);
            Pass(Mouse(EventType.MouseUp, 3.2f, 45, 1), fields);
            Pass(Typed('!', KeyCode.Exclaim), fields);
            Unfocus();
            Assert.AreEqual("one two!", first + " " + second);
        }

        struct Overload
        {
            public string name;
            public bool layout;
            public bool multiline;
            public Func<Rect, string, string> call;

            public Overload(string name, bool layout, bool multiline, Func<Rect, string, string> call)
            {
                this.name = name;
                this.layout = layout;
                this.multiline = multiline;
                this.call = call;
            }
        }

        // Fields take no line break and areas do, in every overload of both GUI and GUIAutoLayout.
        [Test]
        public void FieldsAreSingleLineAndAreasMultiLineInEveryOverload()
        {
            Overload[] overloads = {
                new Overload("GUI.TextField(r, t)", false, false, (r, t) => GUI.TextField(r, t)),
                new Overload("GUI.TextField(r, t, n)", false, false, (r, t) => GUI.TextField(r, t, 10)),
                new Overload("GUI.TextField(r, t, s)", false, false, (r, t) => GUI.TextField(r, t, Style())),
                new Overload("GUI.TextField(r, t, n, s)", false, false, (r, t) => GUI.TextField(r, t, 10, Style())),
                new Overload("GUI.TextArea(r, t)", false, true, (r, t) => GUI.TextArea(r, t)),
                new Overload("GUI.TextArea(r, t, n)", false, true, (r, t) => GUI.TextArea(r, t, 10)),
                new Overload("GUI.TextArea(r, t, s)", false, true, (r, t) => GUI.TextArea(r, t, Style())),
                new Overload("GUI.TextArea(r, t, n, s)", false, true, (r, t) => GUI.TextArea(r, t, 10, Style())),
                new Overload("GUIAutoLayout.TextField(t)", true, false, (r, t) => GUIAutoLayout.TextField(t)),
                new Overload("GUIAutoLayout.TextField(t, n)", true, false, (r, t) => GUIAutoLayout.TextField(t, 10)),
                new Overload("GUIAutoLayout.TextField(t, s)", true, false, (r, t) => GUIAutoLayout.TextField(t, Style())),
                new Overload("GUIAutoLayout.TextField(t, n, s)", true, false,
                             (r, t) => GUIAutoLayout.TextField(t, 10, Style())),
                new Overload("GUIAutoLayout.TextArea(t)", true, true, (r, t) => GUIAutoLayout.TextArea(t)),
                new Overload("GUIAutoLayout.TextArea(t, n)", true, true, (r, t) => GUIAutoLayout.TextArea(t, 10)),
                new Overload("GUIAutoLayout.TextArea(t, s)", true, true, (r, t) => GUIAutoLayout.TextArea(t, Style())),
                new Overload("GUIAutoLayout.TextArea(t, n, s)", true, true,
                             (r, t) => GUIAutoLayout.TextArea(t, 10, Style())),
            };
            foreach (Overload overload in overloads)
            {
                string text = "ab";
                Rect placed = new Rect();
                Action body = delegate {
                    text = overload.call(kField, text);
                    placed = overload.layout ? GUILayoutUtility.GetLastRect() : kField;
                };
                Pass(new Event { type = EventType.Repaint }, body, overload.layout);
                Vector2 inside = new Vector2(placed.x + 1.2f, placed.y + placed.height / 2);
                Pass(Mouse(EventType.MouseDown, inside.x, inside.y, 1), body, overload.layout);
                Pass(Mouse(EventType.MouseUp, inside.x, inside.y, 1), body, overload.layout);
                Assert.AreNotEqual(0, GUIUtility.keyboardControl, overload.name + " takes the focus");
                EventType after = Pass(Typed('\n', KeyCode.Return), body, overload.layout);
                Unfocus();
                if (overload.multiline)
                {
                    Assert.AreEqual(3, text.Length, overload.name + " takes the line break");
                    Assert.IsTrue(text.Contains("\n"), overload.name + " takes the line break");
                    Assert.AreEqual(EventType.Used, after, overload.name);
                }
                else
                {
                    Assert.AreEqual("ab", text, overload.name + " takes no line break");
                    Assert.AreEqual(EventType.KeyDown, after, overload.name + " leaves the key to others");
                }
            }
        }

        // A full field refuses the typed character wherever the cursor is; nothing typed before is lost.
        [Test]
        public void AFullFieldRefusesTheTypedCharacterAtStartMiddleAndEnd()
        {
            float[] places = { 0.1f, 1.2f, 50f };
            string[] names = { "start", "middle", "end" };
            for (int i = 0; i < places.Length; ++i)
            {
                string text = "abc";
                Action field = delegate { text = GUI.TextField(kField, text, 3, Style()); };
                ClickInto(field, places[i], 1);
                Pass(Typed('x', KeyCode.X), field);
                TextEditor editor = EditorOfFocus();
                int cursor = editor.cursorIndex;
                Unfocus();
                Assert.AreEqual("abc", text, names[i]);
                Assert.AreEqual(new[] { 0, 1, 3 }[i], cursor, names[i] + ": the cursor stays");
            }
        }
    }
}
