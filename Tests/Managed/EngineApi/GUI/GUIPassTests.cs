using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using TavikEngine;
using TavikTests;

// Runs whatever the test hands it inside its OnGUI, once per event.
public class GUIProbe : MonoBehaviour
{
    public static Action body;

    void OnGUI()
    {
        if (body != null)
            body();
    }
}

// A control state object that records when its control gains and loses the keyboard focus.
public class FocusRecorder : IKeyboardFocusListener
{
    public static string log = "";
    public int id;

    public void OnKeyboardFocusGained() { log += id + " gained "; }
    public void OnKeyboardFocusLost() { log += id + " lost "; }
}

namespace GUITests
{
    public class GUIPassTests
    {
        const int kHint = 4711;
        static GameObject s_Holder;

        // One probe script; its OnGUI runs the body for each event of the dispatches that follow.
        static void Probe(Action body)
        {
            if (s_Holder == null)
            {
                s_Holder = new GameObject("gui probe");
                s_Holder.AddComponent(typeof(GUIProbe));
            }
            GUIProbe.body = body;
        }

        static void Done()
        {
            GUIProbe.body = null;
            NativeScene.DestroyGameObjectOf(s_Holder.transform);
            s_Holder = null;
            NativeGUI.Queue((int)EventType.MouseMove, 0, 0);
            NativeGUI.SendQueuedEvents();
        }

        static void Send(EventType type, float x, float y)
        {
            NativeGUI.Queue((int)type, x, y);
            NativeGUI.SendQueuedEvents();
        }

        static List<int> FocusableIDs()
        {
            FieldInfo current = typeof(GUIUtility).GetField("s_CurrentIDList", BindingFlags.NonPublic | BindingFlags.Static);
            object list = current.GetValue(null);
            return (List<int>)list.GetType().GetField("focusableIDs", BindingFlags.NonPublic | BindingFlags.Instance)
                .GetValue(list);
        }

        [Test]
        public void ControlsKeepTheirIDsAcrossEventsAndFrames()
        {
            List<string> seen = new List<string>();
            Probe(delegate {
                int a = GUIUtility.NextControlID(kHint, FocusType.KeyboardTabStop);
                int b = GUIUtility.NextControlID(kHint, FocusType.PointerOnly);
                int c = GUIUtility.NextControlID(kHint, FocusType.KeyboardTabStop);
                seen.Add(a + "," + (b - a) + "," + (c - a));
            });
            Send(EventType.MouseDown, 1, 1);
            NativeGUI.Repaint();
            Send(EventType.MouseUp, 1, 1);
            Done();
            Assert.AreEqual(6, seen.Count, "layout and one event, three times");
            for (int i = 0; i < seen.Count; ++i)
                Assert.AreEqual(seen[0], seen[i], "call " + i);
            Assert.IsTrue(seen[0].EndsWith(",1,2"), seen[0]);
        }

        [Test]
        public void AfterAUsedEventEveryControlGetsMinusOne()
        {
            List<int> ids = new List<int>();
            Probe(delegate {
                if (Event.current.type == EventType.MouseDown)
                {
                    GUIUtility.NextControlID(kHint, FocusType.PointerOnly);
                    Event.current.Use();
                    ids.Add(GUIUtility.NextControlID(kHint, FocusType.PointerOnly));
                    ids.Add(GUIUtility.NextControlID(FocusType.KeyboardTabStop));
                    ids.Add(GUIUtility.NextControlID(GUIContent.none, FocusType.NoFocus));
                }
            });
            Send(EventType.MouseDown, 1, 1);
            Done();
            Assert.AreEqual("-1 -1 -1", string.Join(" ", ids.ConvertAll(delegate(int id) { return id.ToString(); }).ToArray()));
        }

        [Test]
        public void FocusableIDsListTheTabStopsOfTheLastLayout()
        {
            string layout = null;
            string down = null;
            Probe(delegate {
                int a = GUIUtility.NextControlID(kHint, FocusType.KeyboardTabStop);
                GUIUtility.NextControlID(kHint, FocusType.PointerOnly);
                int c = GUIUtility.NextControlID(kHint, (FocusType)7);
                GUIUtility.NextControlID(kHint, FocusType.NoFocus);
                string expected = a + " " + c;
                string actual = string.Join(" ", FocusableIDs().ConvertAll(delegate(int id) { return id.ToString(); }).ToArray());
                if (Event.current.type == EventType.Layout)
                    layout = actual == expected ? "ok" : actual + " instead of " + expected;
                else
                    down = actual == expected ? "ok" : actual + " instead of " + expected;
            });
            Send(EventType.MouseDown, 1, 1);
            Done();
            Assert.AreEqual("ok", layout);
            Assert.AreEqual("ok", down, "other events leave the list");
        }

        [Test]
        public void StateObjectsAreReplacedByAnotherTypeAndFoundByInterface()
        {
            object list = GUIUtility.StateObjectFor(typeof(List<int>), 90001);
            Assert.AreSame(list, GUIUtility.StateObjectFor(typeof(List<int>), 90001));
            object recorder = GUIUtility.StateObjectFor(typeof(FocusRecorder), 90001);
            Assert.IsTrue(recorder is FocusRecorder);
            Assert.IsNull(GUIUtility.ExistingStateObject(typeof(List<int>), 90001));
            Assert.AreSame(recorder, GUIUtility.ExistingStateObject(typeof(IKeyboardFocusListener), 90001));
            Assert.IsNull(GUIUtility.ExistingStateObject(typeof(FocusRecorder), 90002), "never made");
        }

        [Test]
        public void ContentHashesAndSharedContents()
        {
            Assert.AreEqual(3565098, new GUIContent("abc").IDHash());
            Assert.AreEqual(0, new GUIContent().IDHash());
            Assert.AreEqual(0, GUIContent.none.IDHash());
            GUIContent first = GUIContent.ShareText("x");
            GUIContent second = GUIContent.ShareText("y");
            Assert.AreSame(first, second);
            Assert.AreEqual("y", first.text);
            Assert.IsNull(first.image);
            Assert.AreEqual(0, GUIContent.FromTexts(new string[0]).Length);
        }

        [Test]
        public void ExitGUIPassLeavesNoClipOpenAndLogsNothing()
        {
            NativeLog.TakeReports();
            string second = null;
            Probe(delegate {
                GUIClip.Push(new Rect(10, 10, 50, 50));
                GUIUtility.ExitGUIPass();
            });
            Send(EventType.MouseDown, 30, 40);
            Assert.AreEqual("", NativeLog.TakeReports());
            Assert.AreEqual(new Vector2(0, 0), GUIClip.Clip(new Vector2(5, 5)), "the stack is empty after the pass");
            Probe(delegate { second = Event.current.mousePosition.ToString(); });
            Send(EventType.MouseDown, 30, 40);
            Assert.AreEqual(new Vector2(30, 40).ToString(), second, "the next pass starts at the root");
            Done();
        }

        [Test]
        public void TheSkinCanOnlyBeReadInsideAPass()
        {
            bool raised = false;
            try
            {
                GUISkin skin = GUI.skin;
                Assert.IsNull(skin, "not reached");
            }
            catch (ArgumentException)
            {
                raised = true;
            }
            Assert.IsTrue(raised);
            string inside = null;
            Probe(delegate {
                GUISkin skin = GUI.skin;
                inside = object.ReferenceEquals(GUIUtility.BuiltinSkin(), GUIUtility.BuiltinSkin()) &&
                         object.ReferenceEquals(skin, GUIUtility.BuiltinSkin()) ? "same" : "different";
            });
            Send(EventType.MouseDown, 1, 1);
            Done();
            Assert.AreEqual("same", inside);
        }

        [Test]
        public void TabAndShiftTabCycleTheTabStops()
        {
            List<int> focus = new List<int>();
            int a = 0, c = 0;
            Probe(delegate {
                a = GUIUtility.NextControlID(kHint, FocusType.KeyboardTabStop);
                GUIUtility.NextControlID(kHint, FocusType.KeyboardTabStop);
                c = GUIUtility.NextControlID(kHint, FocusType.KeyboardTabStop);
                if (Event.current.type == EventType.KeyDown)
                {
                    GUIUtility.HandleTabKeyInWindow();
                    focus.Add(GUIUtility.keyboardControl);
                }
            });
            Send(EventType.MouseMove, 0, 0);
            GUIUtility.keyboardControl = c;
            NativeGUI.QueueKey((int)EventType.KeyDown, (int)KeyCode.Tab, 0);
            NativeGUI.QueueKey((int)EventType.KeyDown, (int)KeyCode.Tab, 0);
            NativeGUI.QueueKey((int)EventType.KeyDown, (int)KeyCode.Tab, (int)EventModifiers.Shift);
            NativeGUI.QueueKey((int)EventType.KeyDown, (int)KeyCode.Tab, (int)EventModifiers.Shift);
            NativeGUI.SendQueuedEvents();
            Done();
            Assert.AreEqual(4, focus.Count);
            Assert.AreEqual(a, focus[0], "Tab on C wraps to A");
            Assert.AreEqual(a + 1, focus[1], "then B");
            Assert.AreEqual(a, focus[2], "Shift+Tab on B goes back to A");
            Assert.AreEqual(c, focus[3], "Shift+Tab on A wraps to C");
            GUIUtility.keyboardControl = 0;
        }

        [Test]
        public void TabPastTheLastStopPassesToTheNextScriptWhichEntersAtItsFirst()
        {
            // The only GUI script is also the next one: leaving its last tab stop comes back to its first.
            List<int> focus = new List<int>();
            int a = 0, c = 0;
            Probe(delegate {
                a = GUIUtility.NextControlID(kHint, FocusType.KeyboardTabStop);
                GUIUtility.NextControlID(kHint, FocusType.KeyboardTabStop);
                c = GUIUtility.NextControlID(kHint, FocusType.KeyboardTabStop);
                bool key = Event.current.type == EventType.KeyDown;
                GUIUtility.HandleTabKey();
                if (Event.current.type != EventType.Layout)
                    GUIUtility.EnterScriptFocus();
                if (key)
                    focus.Add(Event.current.type == EventType.Used ? GUIUtility.keyboardControl : -1);
            });
            Send(EventType.MouseMove, 0, 0);
            GUIUtility.keyboardControl = 0;
            for (int i = 0; i < 4; ++i)
                NativeGUI.QueueKey((int)EventType.KeyDown, (int)KeyCode.Tab, 0);
            NativeGUI.QueueKey((int)EventType.KeyDown, (int)KeyCode.Tab, (int)EventModifiers.Shift);
            NativeGUI.SendQueuedEvents();
            int direction = GUIUtility.GetKeyboardDirection();
            Done();
            Assert.AreEqual(a + " " + (a + 1) + " " + c + " " + a + " " + c,
                            string.Join(" ", focus.ConvertAll(delegate(int id) { return id.ToString(); }).ToArray()));
            Assert.AreEqual(0, direction, "entering the script resets the direction");
            GUIUtility.keyboardControl = 0;
        }

        [Test]
        public void AnEmptyTabListAsksTheEngineForTheNextOrPreviousScript()
        {
            List<int> directions = new List<int>();
            Probe(delegate {
                if (Event.current.type != EventType.KeyDown)
                    return;
                GUIUtility.MoveKeyboardFocus(-1, true, true);
                directions.Add(GUIUtility.GetKeyboardDirection());
                GUIUtility.MoveKeyboardFocus(-1, false, true);
                directions.Add(GUIUtility.GetKeyboardDirection());
                GUIUtility.SetKeyboardDirection(0);
            });
            NativeGUI.QueueKey((int)EventType.KeyDown, (int)KeyCode.Tab, 0);
            NativeGUI.SendQueuedEvents();
            Done();
            Assert.AreEqual(2, directions.Count);
            Assert.AreEqual(1, directions[0]);
            Assert.AreEqual(-1, directions[1]);
        }

        [Test]
        public void TheOldFieldHearsFocusLostBeforeTheNewOneGained()
        {
            FocusRecorder first = (FocusRecorder)GUIUtility.StateObjectFor(typeof(FocusRecorder), 91001);
            first.id = 1;
            FocusRecorder second = (FocusRecorder)GUIUtility.StateObjectFor(typeof(FocusRecorder), 91002);
            second.id = 2;
            FocusRecorder.log = "";
            GUIUtility.keyboardControl = 91001;
            GUIUtility.keyboardControl = 91002;
            GUIUtility.keyboardControl = 91002;
            Assert.AreEqual("1 gained 1 lost 2 gained 2 lost 2 gained", FocusRecorder.log.Trim());
            GUIUtility.keyboardControl = 0;
        }

        [Test]
        public void APushAndAPopRestoreThePointer()
        {
            string seen = null;
            Probe(delegate {
                if (Event.current.type != EventType.MouseDown)
                    return;
                GUIClip.Push(new Rect(5, 5, 50, 50));
                Vector2 inside = Event.current.mousePosition;
                GUIClip.Pop(Event.current, Event.current.type);
                seen = inside + " " + Event.current.mousePosition;
            });
            Send(EventType.MouseDown, 10, 20);
            Done();
            Assert.AreEqual(new Vector2(5, 15) + " " + new Vector2(10, 20), seen);
        }

        [Test]
        public void GizmosDrawNothingAndReadWhiteAndIdentity()
        {
            Gizmos.color = new Color(1, 0, 0, 0.5F);
            Gizmos.matrix = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, Vector3.one);
            Gizmos.DrawLine(Vector3.zero, Vector3.one);
            Gizmos.DrawGUITexture(new Rect(0, 0, 1, 1), null);
            Assert.AreEqual(new Color(1, 1, 1, 1), Gizmos.color);
            Assert.AreEqual(Matrix4x4.identity, Gizmos.matrix);
        }

        [Test]
        public void TheCopyBufferKeepsTheLastTextSet()
        {
            GUIUtility.systemCopyBuffer = "first";
            GUIUtility.systemCopyBuffer = "second ü";
            Assert.AreEqual("second ü", GUIUtility.systemCopyBuffer);
        }

        [Test]
        public void ScrollViewStatesAreClearedWhenAPassBegins()
        {
            Stack states = (Stack)typeof(GUI).GetField("scrollViewStates", BindingFlags.NonPublic | BindingFlags.Static)
                .GetValue(null);
            int seen = -1;
            Probe(delegate {
                if (Event.current.type == EventType.MouseDown)
                {
                    states.Push(new object());
                    throw new InvalidOperationException("left a scroll view open");
                }
                if (Event.current.type == EventType.Repaint)
                    seen = states.Count;
            });
            Send(EventType.MouseDown, 1, 1);
            NativeLog.TakeReports();
            NativeGUI.Repaint();
            Done();
            Assert.AreEqual(0, seen);
        }

        // Each row: a call of the GUI's engine side through its binding, made inside a script's pass, and
        // what the engine's GUI state then shows; each is undone before the next.
        [Test]
        public void GUICallsReachTheEnginesGUIState()
        {
            int script = 0;
            var rows = new[] {
                new { name = "mouseUsed", call = (Action)(() => GUIUtility.mouseUsed = true),
                      shows = (Func<bool>)(() => NativeGUI.MouseUsed() && GUIUtility.mouseUsed),
                      undo = (Action)(() => GUIUtility.mouseUsed = false) },
                new { name = "keyboard script", call = (Action)(() => GUIUtility.SetKeyboardScriptInstanceID(script)),
                      shows = (Func<bool>)(() => NativeGUI.KeyboardScript() == script && GUIUtility.CurrentScriptHasKeyboardFocus()),
                      undo = (Action)(() => {}) },
                new { name = "another keyboard script", call = (Action)(() => GUIUtility.SetKeyboardScriptInstanceID(script + 2)),
                      shows = (Func<bool>)(() => NativeGUI.KeyboardScript() == script + 2 && !GUIUtility.CurrentScriptHasKeyboardFocus()),
                      undo = (Action)(() => GUIUtility.SetKeyboardScriptInstanceID(script)) },
                new { name = "clip", call = (Action)(() => GUIClip.Push(new Rect(5, 5, 50, 50))),
                      shows = (Func<bool>)(() => GUIClip.Unclip(new Vector2(1, 2)) == new Vector2(6, 7) &&
                                                 GUIClip.UnclipRect(new Rect(1, 2, 3, 4)) == new Rect(6, 7, 3, 4) &&
                                                 GUIClip.ClipRect(new Rect(6, 7, 3, 4)) == new Rect(1, 2, 3, 4)),
                      undo = (Action)(() => GUIClip.Pop(Event.current, Event.current.type)) },
                new { name = "absolute mouse position", call = (Action)(() => GUIClip.SetAbsoluteMousePosition(new Vector2(40, 50))),
                      shows = (Func<bool>)(() => GUIClip.GetAbsoluteMousePosition() == new Vector2(40, 50)),
                      undo = (Action)(() => GUIClip.SetAbsoluteMousePosition(new Vector2(30, 40))) },
            };
            string failed = "";
            Probe(delegate {
                if (Event.current.type != EventType.MouseDown)
                    return;
                script = s_Holder.GetComponent(typeof(GUIProbe)).GetInstanceID();
                foreach (var row in rows)
                {
                    row.call();
                    if (!row.shows())
                        failed += row.name + " ";
                    row.undo();
                }
            });
            Send(EventType.MouseDown, 30, 40);
            Done();
            Assert.AreNotEqual(0, script, "the pass ran");
            Assert.AreEqual("", failed);

            // A pass ended by an exception leaves no clip open.
            Event outside = new Event();
            outside.type = EventType.MouseDown;
            GUIClip.Begin(outside, outside.type);
            GUIClip.Push(new Rect(5, 5, 50, 50));
            Assert.AreEqual(new Vector2(0, 0), GUIClip.Clip(new Vector2(5, 5)), "inside the clip");
            GUIClip.EndThroughException();
            Assert.AreEqual(new Vector2(0, 0), GUIClip.Clip(new Vector2(7, 7)), "the stack is empty");
        }
    }
}
