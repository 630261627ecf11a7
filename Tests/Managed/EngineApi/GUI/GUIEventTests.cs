using System;
using TavikEngine;
using TavikTests;

namespace GUITests
{
    public class GUIEventTests
    {
        static Event Current(EventType type)
        {
            Event evt = new Event();
            evt.type = type;
            Event.current = evt;
            return evt;
        }

        static void Restore()
        {
            Event.current = null;
            GUI.enabled = true;
            GUIClip.enabled = true;
            GUIUtility.hotControl = 0;
        }

        [Test]
        public void WithTheGUIDisabledTheCurrentPressReadsIgnoredAndARepaintReadsRepaint()
        {
            Event press = Current(EventType.MouseDown);
            GUI.enabled = false;
            Assert.AreEqual(EventType.Ignore, press.type);
            Assert.AreEqual(EventType.MouseDown, press.rawType);
            Event other = new Event();
            Assert.AreEqual(EventType.MouseDown, other.type, "only the current event is substituted");
            Assert.AreEqual(EventType.Repaint, Current(EventType.Repaint).type);
            Assert.AreEqual(EventType.Layout, Current(EventType.Layout).type);
            Restore();
        }

        [Test]
        public void OutsideTheClipAPressReadsIgnoredAndAKeyDownStays()
        {
            GUIClip.enabled = false;
            Assert.AreEqual(EventType.Ignore, Current(EventType.MouseDown).type);
            Assert.AreEqual(EventType.Ignore, Current(EventType.MouseUp).type);
            Assert.AreEqual(EventType.KeyDown, Current(EventType.KeyDown).type);
            Assert.AreEqual(EventType.MouseDrag, Current(EventType.MouseDrag).type);
            Restore();
        }

        [Test]
        public void TheControlHoldingThePointerSeesItOutsideTheClip()
        {
            Event drag = Current(EventType.MouseDrag);
            GUIClip.enabled = false;
            GUIUtility.hotControl = 5;
            Assert.AreEqual(EventType.MouseDrag, drag.GetTypeForControl(5));
            Assert.AreEqual(EventType.Ignore, drag.GetTypeForControl(6));
            GUIClip.enabled = true;
            Assert.AreEqual(EventType.MouseDrag, drag.GetTypeForControl(6), "inside the clip every control sees it");
            GUI.enabled = false;
            Assert.AreEqual(EventType.Ignore, drag.GetTypeForControl(5));
            Assert.AreEqual(EventType.Repaint, Current(EventType.Repaint).GetTypeForControl(5));
            Restore();
        }

        struct KeyCase
        {
            public string description;
            public int keyCode;
            public int modifiers;
            public int character;

            public KeyCase(string description, int keyCode, int modifiers, int character)
            {
                this.description = description;
                this.keyCode = keyCode;
                this.modifiers = modifiers;
                this.character = character;
            }
        }

        [Test]
        public void KeyDescriptionsParseIntoKeyEvents()
        {
            KeyCase[] cases = {
                new KeyCase("#up", 273, 65, 0),
                new KeyCase("^a", 97, 2, 0),
                new KeyCase("a", 97, 0, 97),
                new KeyCase("A", 97, 0, 97),
                new KeyCase("return", 13, 0, 10),
                new KeyCase("space", 0, 0, 32),
                new KeyCase("[enter]", 271, 0, 10),
                new KeyCase("[5]", 261, 0, '5'),
                new KeyCase("%&f12", 293, 8 | 4 | 64, 0),
                new KeyCase("tab", 9, 0, 0),
            };
            foreach (KeyCase c in cases)
            {
                Event evt = Event.KeyboardEvent(c.description);
                Assert.AreEqual(EventType.KeyDown, evt.type, c.description);
                Assert.AreEqual(c.keyCode, (int)evt.keyCode, c.description);
                Assert.AreEqual(c.modifiers, (int)evt.modifiers, c.description);
                Assert.AreEqual(c.character, (int)evt.character, c.description);
            }
        }

        [Test]
        public void AnEmptyKeyNameRaisesAnIndexError()
        {
            foreach (string description in new string[] { "", "#", "^%" })
            {
                bool raised = false;
                try
                {
                    Event.KeyboardEvent(description);
                }
                catch (IndexOutOfRangeException)
                {
                    raised = true;
                }
                Assert.IsTrue(raised, "'" + description + "'");
            }
        }

        [Test]
        public void AnUnknownLongKeyNameIsReportedAndKeyedOnItsFirstCharacter()
        {
            NativeLog.TakeReports();
            Event evt = Event.KeyboardEvent("Xylophone");
            Assert.AreEqual(120, (int)evt.keyCode);
            Assert.IsTrue(NativeLog.TakeReports().Contains("xylophone"));
        }

        [Test]
        public void KeyEventsCompareByCodeAndModifiersLayoutEventsNever()
        {
            Event a = Event.KeyboardEvent("a");
            Event b = Event.KeyboardEvent("a");
            b.character = 'x';
            Assert.IsTrue(a.Equals(b));
            Assert.AreEqual(a.GetHashCode(), b.GetHashCode());
            Assert.IsFalse(a.Equals(Event.KeyboardEvent("^a")));
            Assert.IsFalse(a.Equals(Event.KeyboardEvent("b")));
            Assert.IsFalse(a.Equals("a"));
            Assert.IsFalse(a.Equals(null));
            Event layout = new Event();
            layout.type = EventType.Layout;
            Event otherLayout = new Event();
            otherLayout.type = EventType.Layout;
            Assert.IsFalse(layout.Equals(otherLayout));
            Assert.IsTrue(layout.Equals(layout));
            Event down = new Event();
            down.mousePosition = new Vector2(3, 4);
            Event sameDown = new Event();
            sameDown.mousePosition = new Vector2(3, 4);
            Assert.IsTrue(down.Equals(sameDown));
            Assert.AreEqual(down.GetHashCode(), sameDown.GetHashCode());
        }

        [Test]
        public void UseMakesTheTypeReadUsed()
        {
            Event evt = Current(EventType.MouseDown);
            evt.Use();
            Assert.AreEqual(EventType.Used, evt.type);
            Assert.AreEqual(EventType.Used, evt.rawType);
            GUI.enabled = false;
            Assert.AreEqual(EventType.Used, evt.type);
            Restore();
        }

        [Test]
        public void ACopyLeavesTheSourceAndOwnsItsCommandName()
        {
            Event source = new Event();
            Assert.IsNull(source.commandName, "no command name converts to null");
            source.type = EventType.KeyUp;
            source.mousePosition = new Vector2(7, 8);
            source.keyCode = KeyCode.Escape;
            source.modifiers = EventModifiers.Alt;
            NativeGUI.SetCommandName(source, "Copy");
            Event copy = new Event(source);
            Assert.AreEqual(EventType.KeyUp, copy.rawType);
            Assert.AreEqual(new Vector2(7, 8), copy.mousePosition);
            Assert.AreEqual(KeyCode.Escape, copy.keyCode);
            Assert.AreEqual("Copy", copy.commandName);
            copy.Use();
            NativeGUI.SetCommandName(copy, "Paste");
            Assert.AreEqual(EventType.KeyUp, source.rawType, "the source is left");
            Assert.AreEqual("Copy", source.commandName);
            copy = null;
            for (int i = 0; i < 3; ++i)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
            Assert.AreEqual("Copy", source.commandName, "the copy's finaliser freed its own name");
        }

        [Test]
        public void ModifierBitsReadAsFlags()
        {
            Event evt = new Event();
            evt.modifiers = EventModifiers.Shift | EventModifiers.Command | EventModifiers.FunctionKey;
            Assert.IsTrue(evt.shift);
            Assert.IsFalse(evt.control);
            Assert.IsFalse(evt.alt);
            Assert.IsTrue(evt.command);
            Assert.IsFalse(evt.numeric);
            Assert.IsFalse(evt.capsLock);
            Assert.IsTrue(evt.functionKey);
            evt.type = EventType.KeyUp;
            Assert.IsTrue(evt.isKey);
            Assert.IsFalse(evt.isMouse);
        }
    }
}
