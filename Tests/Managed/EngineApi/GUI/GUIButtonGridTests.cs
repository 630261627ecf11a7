using System;
using System.Collections.Generic;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace GUITests
{
    // Runs a body in the OnGUI pass of one probe script while events are sent to it.
    public static class ControlRun
    {
        static GameObject s_Holder;

        public static void Start(Action body)
        {
            if (s_Holder == null)
            {
                s_Holder = new GameObject("control probe");
                s_Holder.AddComponent(typeof(GUIProbe));
            }
            GUIProbe.body = body;
        }

        public static void Send(EventType type, float x, float y)
        {
            NativeGUI.Queue((int)type, x, y);
            NativeGUI.SendQueuedEvents();
        }

        public static void Stop()
        {
            GUIProbe.body = null;
            NativeScene.DestroyGameObjectOf(s_Holder.transform);
            s_Holder = null;
            GUIUtility.hotControl = 0;
            Send(EventType.MouseMove, 0, 0);
        }

        // Runs the body once, in a repaint.
        public static void InRepaint(Action body)
        {
            Start(delegate {
                if (Event.current.type == EventType.Repaint)
                    body();
            });
            NativeGUI.Repaint();
            Stop();
        }

        public static object Call(string name, params object[] args)
        {
            MethodInfo method = typeof(GUI).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static);
            try
            {
                return method.Invoke(null, args);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        // The skin's own styles; reassigning a built-in one rebuilds its name table.
        public static void SetCustomStyles(GUISkin skin, params GUIStyle[] styles)
        {
            typeof(GUISkin).GetField("m_CustomStyles", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(skin, styles);
            skin.button = skin.button;
        }

        public static GUIStyle Margined(string name, int left, int right, int top, int bottom)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            style.margin.left = left;
            style.margin.right = right;
            style.margin.top = top;
            style.margin.bottom = bottom;
            return style;
        }
    }

    public class GUIButtonGridTests
    {
        static Rect[] Rects(Rect position, int count, int xCount, float w, float h, GUIStyle style, GUIStyle first,
                            GUIStyle mid, GUIStyle last)
        {
            return (Rect[])ControlRun.Call("ButtonGridRects", position, count, xCount, w, h, style, first, mid, last);
        }

        static int Hit(Rect[] rects, Vector2 at, bool nearest)
        {
            return (int)ControlRun.Call("ButtonGridHitIndex", rects, at, nearest);
        }

        static int Spacing(int xCount, GUIStyle style, GUIStyle first, GUIStyle mid, GUIStyle last)
        {
            return (int)ControlRun.Call("SegmentSpacing", xCount, style, first, mid, last);
        }

        [Test]
        public void SegmentSpacingCountsTheLargerOfFacingMargins()
        {
            GUIStyle first = ControlRun.Margined("f", 0, 2, 0, 0);
            GUIStyle mid = ControlRun.Margined("m", 3, 5, 0, 0);
            GUIStyle last = ControlRun.Margined("l", 1, 0, 0, 0);
            GUIStyle baseStyle = ControlRun.Margined("b", 50, 50, 0, 0);
            int[][] cases = { new int[] { 0, 0 }, new int[] { 1, 0 }, new int[] { 2, 2 }, new int[] { 3, 8 },
                              new int[] { 4, 13 }, new int[] { 6, 23 } };
            foreach (int[] c in cases)
                Assert.AreEqual(c[1], Spacing(c[0], baseStyle, first, mid, last), c[0] + " buttons");
        }

        [Test]
        public void CellsRoundTheirSideEdgesAndGapByFacingMargins()
        {
            GUIStyle single = ControlRun.Margined("s", 40, 40, 0, 0);
            GUIStyle first = ControlRun.Margined("f", 0, 4, 0, 0);
            GUIStyle last = ControlRun.Margined("l", 7, 0, 0, 0);
            Rect[] one = Rects(new Rect(0, 0, 50, 20), 1, 1, 50, 20, single, first, first, last);
            Assert.AreEqual(new Rect(0, 0, 50, 20), one[0], "one button: the base style, no gap");

            Rect[] two = Rects(new Rect(0.3f, 1.25f, 100, 20), 2, 2, 46.5f, 20.5f, single, first, first, last);
            Assert.AreEqual(new Rect(0, 1.25f, 47, 20.5f), two[0], "edges rounded, the top and height kept");
            Assert.AreEqual(new Rect(54, 1.25f, 46, 20.5f), two[1], "after 0 + 46.5 and a gap of max(4, 7)");
            Assert.AreEqual(two[1].x, Mathf.Round(two[1].x), "whole left edge");
            Assert.AreEqual(two[1].xMax, Mathf.Round(two[1].xMax), "whole right edge");

            GUIStyle rows = ControlRun.Margined("r", 0, 0, 3, 6);
            Rect[] grid = Rects(new Rect(10, 10, 40, 46), 3, 2, 20, 20, rows, rows, rows, rows);
            Assert.AreEqual(new Rect(10, 36, 20, 20), grid[2], "the third wraps below after a gap of max(3, 6)");
        }

        [Test]
        public void HitsPreferTheButtonUnderThePointerThenTheNearestThenTheLowerIndex()
        {
            Rect[] rects = { new Rect(0, 0, 10, 10), new Rect(20, 0, 10, 10) };
            object[][] cases = {
                new object[] { new Vector2(25, 5), false, 1 }, new object[] { new Vector2(15, 5), false, -1 },
                new object[] { new Vector2(18, 5), true, 1 }, new object[] { new Vector2(15, 5), true, 0 },
                new object[] { new Vector2(-500, 5), true, 0 } };
            foreach (object[] c in cases)
                Assert.AreEqual((int)c[2], Hit(rects, (Vector2)c[0], (bool)c[1]), c[0] + " " + c[1]);
            Assert.AreEqual(-1, Hit(new Rect[0], new Vector2(0, 0), true), "no buttons");
        }

        // Presses and releases through a toolbar of three over (10, 10, 90, 20): "<type>:<selected>:<changed>".
        static string Drive(int selected, GUIContent[] contents, params Vector3[] events)
        {
            List<string> seen = new List<string>();
            GUIStyle style = new GUIStyle();
            int idsBefore = 0, idsAfter = 0;
            ControlRun.Start(delegate {
                EventType type = Event.current.type;
                int before = GUIUtility.NextControlID(FocusType.PointerOnly);
                selected = GUI.SelectionGrid(new Rect(10, 10, 90, 20), selected, contents, 3, style);
                int after = GUIUtility.NextControlID(FocusType.PointerOnly);
                // A used event hands out no IDs.
                if (type == EventType.Layout)
                {
                    idsBefore = before;
                    idsAfter = after;
                }
                if (type == EventType.MouseDown || type == EventType.MouseUp)
                    seen.Add(type + ":" + selected + ":" + GUI.changed);
            });
            foreach (Vector3 e in events)
                ControlRun.Send((EventType)(int)e.z, e.x, e.y);
            ControlRun.Stop();
            seen.Add("ids " + (idsAfter - idsBefore));
            return string.Join(" ", seen.ToArray());
        }

        static Vector3 Down(float x, float y) { return new Vector3(x, y, (int)EventType.MouseDown); }
        static Vector3 Up(float x, float y) { return new Vector3(x, y, (int)EventType.MouseUp); }

        [Test]
        public void APressInsideAndAReleaseAnywhereSelectTheNearestButton()
        {
            GUIContent[] three = GUIContent.FromTexts(new string[] { "a", "b", "c" });
            Assert.AreEqual("MouseDown:0:False MouseUp:2:True ids 2", Drive(0, three, Down(15, 15), Up(300, 15)),
                            "released far right: the last button");
            Assert.AreEqual("MouseDown:1:False MouseUp:1:False ids 2", Drive(1, three, Down(5, 15), Up(75, 15)),
                            "a press outside is ignored and so is its release");
            Assert.AreEqual("MouseDown:-1:False MouseUp:1:True ids 2", Drive(-1, three, Down(45, 15), Up(45, 15)));
            Assert.AreEqual("MouseDown:4:False MouseUp:4:False ids 1", Drive(4, new GUIContent[0], Down(15, 15), Up(15, 15)),
                            "empty contents: the selection back and no control ID taken");
        }

        [Test]
        public void AColumnCountBelowOneActsAsOne()
        {
            int result = -2;
            GUIStyle style = new GUIStyle();
            ControlRun.Start(delegate {
                result = GUI.SelectionGrid(new Rect(0, 0, 20, 40), result, new string[] { "a", "b" }, 0, style);
            });
            ControlRun.Send(EventType.MouseDown, 10, 35);
            ControlRun.Send(EventType.MouseUp, 10, 35);
            ControlRun.Stop();
            Assert.AreEqual(1, result, "one column of two rows: the lower one");
        }

        // The first, inner and last styles a toolbar of the base style finds, as "<first>/<mid>/<last>".
        static string Segments(GUISkin skin, GUIStyle baseStyle)
        {
            string seen = null;
            ControlRun.InRepaint(delegate {
                GUI.skin = skin;
                object[] args = { baseStyle, null, null, null, "left", "mid", "right" };
                ControlRun.Call("FindSegmentStyles", args);
                seen = ((GUIStyle)args[0]).name + ":" + ((GUIStyle)args[1]).name + "/" + ((GUIStyle)args[2]).name +
                       "/" + ((GUIStyle)args[3]).name;
            });
            return seen;
        }

        [Test]
        public void ToolbarSegmentsFallBackToTheMiddleThenTheBaseStyle()
        {
            GUISkin plain = GUISkinTests.FullSkin();
            ControlRun.SetCustomStyles(plain);
            Assert.AreEqual("button:button/button/button", Segments(plain, plain.button), "no suffixed styles");
            Assert.AreEqual("button:button/button/button", Segments(plain, null), "a null style is the button");

            GUISkin midOnly = GUISkinTests.FullSkin();
            ControlRun.SetCustomStyles(midOnly, ControlRun.Margined("buttonmid", 0, 0, 0, 0));
            Assert.AreEqual("button:buttonmid/buttonmid/buttonmid", Segments(midOnly, null),
                            "a null style still finds the suffixed ones");

            GUISkin all = GUISkinTests.FullSkin();
            ControlRun.SetCustomStyles(all, ControlRun.Margined("buttonleft", 0, 0, 0, 0),
                                       ControlRun.Margined("buttonmid", 0, 0, 0, 0),
                                       ControlRun.Margined("buttonright", 0, 0, 0, 0));
            Assert.AreEqual("button:buttonleft/buttonmid/buttonright", Segments(all, all.button));
        }

        // The cell a press and release at x = 70 select in three cells across (0, 0, 100, 20).
        static int ReleasedAt70(GUISkin skin, bool toolbar)
        {
            int result = -1;
            string[] texts = { "a", "b", "c" };
            Rect position = new Rect(0, 0, 100, 20);
            ControlRun.Start(delegate {
                GUI.skin = skin;
                result = toolbar ? GUI.Toolbar(position, result, texts) : GUI.SelectionGrid(position, result, texts, 3, null);
            });
            ControlRun.Send(EventType.MouseDown, 70, 10);
            ControlRun.Send(EventType.MouseUp, 70, 10);
            ControlRun.Stop();
            return result;
        }

        [Test]
        public void ASelectionGridWithoutAStyleUsesTheButtonForEveryCellAndAToolbarItsEndCap()
        {
            // With the end cap's margin of 60 a toolbar's cells are 0..13, 73..87 and 86..100; without it
            // they are thirds.
            GUISkin skin = GUISkinTests.FullSkin();
            ControlRun.SetCustomStyles(skin, ControlRun.Margined("buttonleft", 0, 60, 0, 0));
            Assert.AreEqual(2, ReleasedAt70(skin, false), "selection grid");
            Assert.AreEqual(1, ReleasedAt70(skin, true), "toolbar");
        }

        [Test]
        public void GridsOutsideAPassFail()
        {
            Assert.Throws<ArgumentException>(delegate {
                GUI.SelectionGrid(new Rect(0, 0, 10, 10), 0, new GUIContent[0], 1, new GUIStyle());
            });
        }
    }
}
