using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace GUITests
{
    public class GUIWindowTests
    {
        static readonly Rect kFirst = new Rect(10, 10, 100, 100);
        static readonly Rect kSecond = new Rect(50, 50, 100, 100);
        const BindingFlags kStatics = BindingFlags.NonPublic | BindingFlags.Static;
        const BindingFlags kFields = BindingFlags.NonPublic | BindingFlags.Instance;

        static IDictionary Records()
        {
            Type record = typeof(GUI).GetNestedType("_Window", BindingFlags.NonPublic);
            return (IDictionary)record.GetField("windows", kStatics).GetValue(null);
        }

        // "<id>:<depth>" of every record, by ID.
        static string Depths()
        {
            List<int> ids = new List<int>();
            foreach (int id in Records().Keys)
                ids.Add(id);
            ids.Sort();
            List<string> parts = new List<string>();
            foreach (int id in ids)
            {
                object record = Records()[id];
                parts.Add(id + ":" + record.GetType().GetField("depth", kFields).GetValue(record));
            }
            return string.Join(" ", parts.ToArray());
        }

        static int Focused()
        {
            return (int)typeof(GUI).GetProperty("focusedWindow", kStatics).GetValue(null, null);
        }

        // Clears every window record and the focus, as a fresh player starts.
        static void Forget()
        {
            Records().Clear();
            typeof(GUI).GetField("s_FocusedWindow", kStatics).SetValue(null, -1);
            typeof(GUI).GetField("windowOrderChanged", kStatics).SetValue(null, false);
        }

        static GUIStyle s_Plain = new GUIStyle();

        [Test]
        public void APressGoesToTheFrontWindowAndRenumbersTheDepths()
        {
            Forget();
            List<string> seen = new List<string>();
            bool toBack = false;
            GUI.WindowFunction record = delegate(int id) {
                if (Event.current.type == EventType.MouseDown)
                    seen.Add("w" + id);
            };
            ControlRun.Start(delegate {
                GUI.Window(1, kFirst, record, "one", s_Plain);
                GUI.Window(2, kSecond, record, "two", s_Plain);
                if (toBack)
                {
                    GUI.BringWindowToBack(1);
                    toBack = false;
                }
                if (Event.current.type == EventType.MouseDown)
                    seen.Add("script");
            });
            ControlRun.Send(EventType.MouseMove, 0, 0);
            Assert.AreEqual("1:0 2:1", Depths(), "each new record takes the count before it");
            ControlRun.Send(EventType.MouseDown, 60, 60);
            ControlRun.Send(EventType.MouseUp, 60, 60);
            Assert.AreEqual("w1 script", string.Join(" ", seen.ToArray()),
                            "the lower depth gets the press first; unused, it goes on to the scripts");
            Assert.AreEqual(1, Focused());
            Assert.AreEqual("1:0 2:1", Depths());

            seen.Clear();
            ControlRun.Send(EventType.MouseDown, 300, 300);
            Assert.AreEqual("script", string.Join(" ", seen.ToArray()), "a press outside reaches the scripts unused");
            Assert.AreEqual(-1, Focused());

            toBack = true;
            ControlRun.Send(EventType.MouseMove, 0, 0);
            ControlRun.Send(EventType.MouseDown, 300, 300);
            ControlRun.Stop();
            Assert.AreEqual("1:1 2:0", Depths(), "sent to the back, renumbered at the next press");
            Forget();
        }

        [Test]
        public void ARepaintDrawsEveryWindowBackToFrontAfterTheScripts()
        {
            Forget();
            List<string> seen = new List<string>();
            GUI.WindowFunction record = delegate(int id) {
                if (Event.current.type == EventType.Repaint)
                    seen.Add("w" + id);
            };
            ControlRun.Start(delegate {
                GUI.Window(1, kFirst, record, "one", s_Plain);
                GUI.Window(2, kSecond, record, "two", s_Plain);
                if (Event.current.type == EventType.Repaint)
                    seen.Add("script");
            });
            NativeGUI.Repaint();
            ControlRun.Stop();
            Assert.AreEqual("script w2 w1", string.Join(" ", seen.ToArray()));
            Forget();
        }

        [Test]
        public void ADraggedWindowKeepsItsRectangleThoughTheCallerPassesTheOldOne()
        {
            Forget();
            List<Rect> returned = new List<Rect>();
            GUI.WindowFunction drag = delegate(int id) { GUI.DragWindow(new Rect(0, 0, 100, 20)); };
            ControlRun.Start(delegate { returned.Add(GUI.Window(1, kFirst, drag, "one", s_Plain)); });
            ControlRun.Send(EventType.MouseDown, 20, 15);
            ControlRun.Send(EventType.MouseDrag, 40, 45);
            int afterDrag = returned.Count;
            ControlRun.Send(EventType.MouseUp, 40, 45);
            ControlRun.Stop();
            // The drag uses its event, so the scripts' next Window call is the first to see it.
            Assert.AreEqual(new Rect(30, 40, 100, 100), returned[afterDrag], "moved by the drag");
            Forget();
        }

        [Test]
        public void AWindowNotDeclaredBetweenTwoLayoutEventsIsForgotten()
        {
            Forget();
            bool declareFirst = true;
            GUI.WindowFunction nothing = delegate(int id) { };
            ControlRun.Start(delegate {
                if (declareFirst)
                    GUI.Window(1, kFirst, nothing, "one", s_Plain);
                GUI.Window(2, kSecond, nothing, "two", s_Plain);
            });
            ControlRun.Send(EventType.MouseMove, 0, 0);
            declareFirst = false;
            ControlRun.Send(EventType.MouseMove, 0, 0);
            ControlRun.Send(EventType.MouseMove, 0, 0);
            string without = Depths();
            declareFirst = true;
            ControlRun.Send(EventType.MouseMove, 0, 0);
            ControlRun.Stop();
            Assert.AreEqual("2:1", without);
            Assert.AreEqual("1:1 2:1", Depths(), "back with a new depth");
            Forget();
        }

        [Test]
        public void TabCyclesOnlyTheFocusedWindowsTabStops()
        {
            Forget();
            Dictionary<int, int[]> stops = new Dictionary<int, int[]>();
            GUI.WindowFunction twoStops = delegate(int id) {
                int a = GUIUtility.NextControlID(FocusType.KeyboardTabStop);
                int b = GUIUtility.NextControlID(FocusType.KeyboardTabStop);
                if (Event.current.type == EventType.Layout)
                    stops[id] = new int[] { a, b };
            };
            ControlRun.Start(delegate {
                GUI.Window(1, kFirst, twoStops, "one", s_Plain);
                GUI.Window(2, new Rect(200, 10, 100, 100), twoStops, "two", s_Plain);
            });
            ControlRun.Send(EventType.MouseDown, 20, 20);
            ControlRun.Send(EventType.MouseUp, 20, 20);
            GUIUtility.keyboardControl = stops[1][0];
            List<int> seen = new List<int>();
            for (int i = 0; i < 3; ++i)
            {
                NativeGUI.QueueKey((int)EventType.KeyDown, (int)KeyCode.Tab, 0);
                NativeGUI.SendQueuedEvents();
                seen.Add(GUIUtility.keyboardControl);
            }
            ControlRun.Stop();
            GUIUtility.keyboardControl = 0;
            Assert.AreEqual(stops[1][1] + " " + stops[1][0] + " " + stops[1][1], string.Join(" ", Array.ConvertAll(seen.ToArray(), x => x.ToString())));
            Forget();
        }

        [Test]
        public void DragStatesNeverReplaceAnotherControlsStateObject()
        {
            Forget();
            object before = null, after = null;
            GUI.WindowFunction drag = delegate(int id) {
                EventType type = Event.current.type;
                int dragID = GUIUtility.NextControlID(FocusType.PointerOnly) + 1;
                if (type == EventType.MouseDown)
                    before = GUIUtility.StateObjectFor(typeof(SliderState), dragID + 100);
                GUI.DragWindow();
                if (type == EventType.MouseDown)
                    after = GUIUtility.ExistingStateObject(typeof(SliderState), dragID + 100);
            };
            ControlRun.Start(delegate { GUI.Window(1, kFirst, drag, "one", s_Plain); });
            ControlRun.Send(EventType.MouseDown, 20, 20);
            ControlRun.Send(EventType.MouseUp, 20, 20);
            ControlRun.Stop();
            Assert.IsTrue(before != null && before == after, "the state object 100 IDs on stays: " + before + " " + after);
            Forget();
        }

        static int ThroughTheEngine(int depth)
        {
            GUI.Label(new Rect(0, 0, 40, 20), "level", s_Plain);
            return ThroughTheEngine(depth + 1) + 1;
        }

        static int WithoutTheEngine(int depth)
        {
            return WithoutTheEngine(depth + 1) + 1;
        }

        [Test]
        public void WindowsWorkAgainAfterARunawayRecursionInAWindowFunction()
        {
            Func<int, int>[] recursions = { ThroughTheEngine, WithoutTheEngine };
            foreach (Func<int, int> recursion in recursions)
            {
                Forget();
                bool recurse = true;
                int ran = 0;
                GUI.WindowFunction contents = delegate(int id) {
                    if (recurse)
                        recursion(0);
                    ++ran;
                };
                ControlRun.Start(delegate { GUI.Window(1, kFirst, contents, "one", s_Plain); });
                ControlRun.Send(EventType.MouseMove, 0, 0);
                int windowAfterwards = (int)typeof(GUI).GetProperty("currentWindow", kStatics).GetValue(null, null);
                recurse = false;
                ControlRun.Send(EventType.MouseMove, 0, 0);
                ControlRun.Send(EventType.MouseMove, 0, 0);
                ControlRun.Stop();
                string name = recursion.Method.Name;
                Assert.AreEqual(-1, windowAfterwards, name + ": outside every window function");
                Assert.AreEqual(2, ran, name + ": the window's function ran in the later layout passes");
                Assert.AreEqual("1:0", Depths(), name);
            }
            Forget();
        }
    }
}
