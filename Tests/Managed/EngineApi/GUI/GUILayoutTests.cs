using System;
using System.Collections.Generic;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace GUITests
{
    // An entry with a fixed measured range and weights, standing in for any measured control.
    class MeasuredEntry : GUILayoutEntry
    {
        public MeasuredEntry(float minW, float maxW, float minH, float maxH, GUIStyle style)
            : base(minW, maxW, minH, maxH, style) { }
    }

    public class GUILayoutTests
    {
        const BindingFlags kInternal = BindingFlags.NonPublic | BindingFlags.Static;
        static GameObject s_Holder;

        static GUILayoutOption Option(GUILayoutOption.Type type, object value)
        {
            return new GUILayoutOption(type, value);
        }

        static GUILayoutOption[] Options(params GUILayoutOption[] options) { return options; }

        static GUIStyle StyleWithMargin(int left, int right, int top, int bottom)
        {
            GUIStyle style = new GUIStyle();
            style.margin.left = left;
            style.margin.right = right;
            style.margin.top = top;
            style.margin.bottom = bottom;
            return style;
        }

        static GUILayoutGroup Horizontal(GUIStyle style, params GUILayoutEntry[] children)
        {
            GUILayoutGroup group = new GUILayoutGroup(style, null);
            group.isVertical = false;
            foreach (GUILayoutEntry child in children)
                group.Add(child);
            return group;
        }

        static void LayOutWidth(GUILayoutEntry e, float width)
        {
            e.CalcWidth();
            e.SetHorizontal(0, width);
        }

        static void Probe(Action body)
        {
            if (s_Holder == null)
            {
                s_Holder = new GameObject("layout probe");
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

        static void Send(EventType type)
        {
            NativeGUI.Queue((int)type, 5, 5);
            NativeGUI.SendQueuedEvents();
        }

        static GUILayoutGroup CurrentTopLevel()
        {
            return (GUILayoutGroup)typeof(GUILayoutUtility).GetProperty("currentTopLevel", kInternal).GetValue(null, null);
        }

        // ---- Options ----

        [Test]
        public void OptionsApplyInOrderAndTheFinalCorrectionOnlyRaisesASetMaximum()
        {
            GUILayoutEntry e = new GUILayoutEntry(0, 0, 0, 0, GUIStyle.none, Options(
                Option(GUILayoutOption.Type.minWidth, 50f), Option(GUILayoutOption.Type.maxWidth, 30f)));
            Assert.AreEqual("30 30 0", e.minWidth + " " + e.maxWidth + " " + e.stretchWidth, "min 50 then max 30");

            e = new GUILayoutEntry(0, 0, 0, 0, GUIStyle.none, Options(
                Option(GUILayoutOption.Type.maxWidth, 30f), Option(GUILayoutOption.Type.minWidth, 50f)));
            Assert.AreEqual("50 50 0", e.minWidth + " " + e.maxWidth + " " + e.stretchWidth, "max 30 then min 50");

            e = new GUILayoutEntry(50, 30, 0, 0, GUIStyle.none, new GUILayoutOption[0]);
            Assert.AreEqual(50f, e.maxWidth, "an empty options array corrects the maximum");
            e = new GUILayoutEntry(50, 30, 0, 0, GUIStyle.none, null);
            Assert.AreEqual(30f, e.maxWidth, "null options leave it");

            e = new GUILayoutEntry(0, 0, 0, 0, GUIStyle.none, Options(
                Option(GUILayoutOption.Type.minWidth, 50f), Option(GUILayoutOption.Type.fixedWidth, 0f)));
            Assert.AreEqual("0 0 0", e.minWidth + " " + e.maxWidth + " " + e.stretchWidth, "fixed width 0");

            e = new GUILayoutEntry(0, 0, 0, 0, GUIStyle.none, Options(Option(GUILayoutOption.Type.stretchHeight, 3)));
            Assert.AreEqual("1 3", e.stretchWidth + " " + e.stretchHeight, "a stretch option sets the weight");
        }

        [Test]
        public void AFixedStyleDoesNotStretchAndAWronglyTypedOptionIsACastError()
        {
            GUIStyle fixedStyle = new GUIStyle();
            fixedStyle.fixedWidth = 20;
            fixedStyle.stretchWidth = true;
            fixedStyle.stretchHeight = true;
            GUILayoutEntry e = new GUILayoutEntry(0, 0, 0, 0, fixedStyle);
            Assert.AreEqual("0 1", e.stretchWidth + " " + e.stretchHeight);
            Assert.Throws<InvalidCastException>(() => new GUILayoutEntry(0, 0, 0, 0, GUIStyle.none,
                Options(Option(GUILayoutOption.Type.minWidth, 50))));
        }

        // ---- Groups ----

        [Test]
        public void NeighbouringMarginsDoNotAddUpAndThePaddingAbsorbsTheEdges()
        {
            GUIStyle padded = new GUIStyle();
            padded.padding.left = padded.padding.right = 4;
            MeasuredEntry a = new MeasuredEntry(10, 10, 20, 20, StyleWithMargin(2, 6, 0, 0));
            MeasuredEntry b = new MeasuredEntry(10, 10, 20, 20, StyleWithMargin(5, 1, 10, 0));
            GUILayoutGroup row = Horizontal(padded, a, b);
            LayOutWidth(row, 34);
            Assert.AreEqual(34f, row.minWidth, "4 + 10 + 6 + 10 + 4");
            Assert.AreEqual("4 20", a.rect.x + " " + b.rect.x, "edge 4, gap 6");
            row.CalcHeight();
            Assert.AreEqual(20f, row.minHeight, "side by side the top margins do not add to the height");
        }

        [Test]
        public void TheStackingAxisSharesMinimaThenTheRangeThenTheSurplus()
        {
            // width, child ranges, stretch weights, expected "x:width" of both children
            object[][] cases = {
                new object[] { 100f, 20f, 60f, 40f, 40f, 0, 0, "0:60 60:40" },
                new object[] { 70f, 20f, 60f, 40f, 40f, 0, 0, "0:30 30:40" },
                new object[] { 50f, 20f, 60f, 40f, 40f, 0, 0, "0:20 20:40" },
                new object[] { 200f, 50f, 50f, 50f, 50f, 1, 3, "0:75 75:125" },
            };
            foreach (object[] c in cases)
            {
                MeasuredEntry a = new MeasuredEntry((float)c[1], (float)c[2], 10, 10, GUIStyle.none);
                MeasuredEntry b = new MeasuredEntry((float)c[3], (float)c[4], 10, 10, GUIStyle.none);
                a.stretchWidth = (int)c[5];
                b.stretchWidth = (int)c[6];
                LayOutWidth(Horizontal(GUIStyle.none, a, b), (float)c[0]);
                Assert.AreEqual((string)c[7], a.rect.x + ":" + a.rect.width + " " + b.rect.x + ":" + b.rect.width,
                                "in " + c[0]);
            }
        }

        [Test]
        public void AMaximumOptionStopsAGroupStretching()
        {
            GUILayoutGroup free = new GUILayoutGroup(GUIStyle.none, null);
            free.Add(new MeasuredEntry(10, 10, 10, 10, GUIStyle.none));
            free.CalcWidth();
            GUILayoutGroup capped = new GUILayoutGroup(GUIStyle.none, Options(Option(GUILayoutOption.Type.maxWidth, 80f)));
            capped.Add(new MeasuredEntry(10, 10, 10, 10, GUIStyle.none));
            capped.CalcWidth();
            Assert.IsTrue(free.stretchWidth > 0, "without the option the group stretches");
            Assert.AreEqual("0 80", capped.stretchWidth + " " + capped.maxWidth);
        }

        [Test]
        public void SpacingSurroundsASpaceEntry()
        {
            MeasuredEntry a = new MeasuredEntry(10, 10, 10, 10, GUIStyle.none);
            GUILayoutEntry space = new GUILayoutEntry(15, 15, 0, 0, GUILayoutUtility.spaceStyle);
            MeasuredEntry b = new MeasuredEntry(10, 10, 10, 10, GUIStyle.none);
            GUILayoutGroup row = Horizontal(GUIStyle.none, a, space, b);
            row.ApplyOptions(Options(Option(GUILayoutOption.Type.spacing, 10)));
            row.CalcWidth();
            Assert.AreEqual(45f, row.minWidth, "10 + 10 + 15 + 10 + 10 - 10");
            row.SetHorizontal(0, 45);
            Assert.AreEqual(15f + 20f, b.rect.x - a.rect.xMax);
        }

        [Test]
        public void ANoneStyleGroupMovesItsChildrensOuterMarginsOut()
        {
            GUILayoutGroup column = new GUILayoutGroup();
            column.Add(new MeasuredEntry(10, 10, 10, 10, StyleWithMargin(3, 2, 0, 0)));
            column.Add(new MeasuredEntry(20, 20, 10, 10, StyleWithMargin(7, 4, 0, 0)));
            column.CalcWidth();
            Assert.AreEqual(3, column.margin.left);
            Assert.AreEqual(2, column.margin.right);
            Assert.AreEqual(31f - 5f, column.minWidth, "widest child with margins, less the moved margins");
        }

        // ---- Scroll groups and special entries ----

        static GUILayoutScrollGroup ScrollOver(float contentWidth, float contentHeight)
        {
            GUILayoutScrollGroup view = new GUILayoutScrollGroup();
            view.horizontalScrollbar = new GUIStyle();
            view.horizontalScrollbar.fixedHeight = 15;
            view.horizontalScrollbar.margin.top = 1;
            view.verticalScrollbar = new GUIStyle();
            view.verticalScrollbar.fixedWidth = 15;
            view.verticalScrollbar.margin.left = 1;
            view.Add(new MeasuredEntry(contentWidth, contentWidth, contentHeight, contentHeight, GUIStyle.none));
            return view;
        }

        [Test]
        public void AScrollViewNarrowerThanItsContentNeedsAHorizontalBar()
        {
            GUILayoutScrollGroup view = ScrollOver(300, 10);
            LayOutWidth(view, 200);
            Assert.IsTrue(view.needsHorizontalScrollbar);
            Assert.AreEqual("300 200 300", view.entries[0].rect.width + " " + view.rect.width + " " + view.clientWidth);
            view.CalcHeight();
            Assert.AreEqual("26 26", view.minHeight + " " + view.maxHeight, "content 10 + bar 15 + margin 1");
        }

        [Test]
        public void AScrollViewAsksForAtMost32OfHeightAndScrollsTallContent()
        {
            GUILayoutScrollGroup view = ScrollOver(100, 500);
            LayOutWidth(view, 200);
            view.CalcHeight();
            Assert.AreEqual("32 500", view.minHeight + " " + view.maxHeight);
            view.SetVertical(0, 100);
            Assert.AreEqual("184 500 100", view.clientWidth + " " + view.clientHeight + " " + view.rect.height,
                            "laid out again beside the vertical bar");
            Assert.AreEqual(200f, view.rect.width, "the outer width is kept");
        }

        [Test]
        public void AGridCountsRowsAndSpacesCellsByTheStyleMargin()
        {
            GUIStyle cell = StyleWithMargin(4, 4, 4, 4);
            cell.fixedWidth = 30;
            cell.fixedHeight = 20;
            GUIContent[] five = { new GUIContent("a"), new GUIContent("b"), new GUIContent("c"), new GUIContent("d"),
                                  new GUIContent("e") };
            GUILayoutGridEntry grid = new GUILayoutGridEntry(five, 2, cell, null);
            Assert.AreEqual(3, grid.rowCount);
            Assert.AreEqual("64 68", grid.minWidth + " " + grid.minHeight, "2 x 30 + 4, 3 x 20 + 8");
            GUILayoutGridEntry empty = new GUILayoutGridEntry(new GUIContent[0], 2, cell,
                Options(Option(GUILayoutOption.Type.minWidth, 12f)));
            Assert.AreEqual("12 0", empty.minWidth + " " + empty.minHeight, "no contents: the options' sizes");
        }

        [Test]
        public void AWordWrapEntryKeepsAHeightOptionAndMeasuresTheRest()
        {
            GUIStyle wrapping = new GUIStyle();
            Font font = NativeGUI.NewFont(true, 0, new int[0]);
            NativeGUI.SetLineSpacing(font, 10);
            wrapping.font = font;
            wrapping.wordWrap = true;
            GUIContent text = new GUIContent("aa bb cc dd ee ff gg");
            float measured = wrapping.CalcHeight(text, 3);
            Assert.IsTrue(measured > 10, "the text wraps onto several lines: " + measured);
            GUILayoutWordWrapEntry free = new GUILayoutWordWrapEntry(wrapping, text, null);
            LayOutWidth(free, 3);
            free.CalcHeight();
            Assert.AreEqual(measured + " " + measured, free.minHeight + " " + free.maxHeight, "measured at its width");
            // The option raises the maximum to 40 as well, so both stay.
            GUILayoutWordWrapEntry e = new GUILayoutWordWrapEntry(wrapping, text,
                Options(Option(GUILayoutOption.Type.minHeight, 40f)));
            LayOutWidth(e, 3);
            e.CalcHeight();
            Assert.AreEqual("40 40", e.minHeight + " " + e.maxHeight);
        }

        [Test]
        public void AnAspectEntryTakesItsHeightFromTheAssignedWidth()
        {
            GUILayoutAspectEntry e = new GUILayoutAspectEntry(2f, null);
            LayOutWidth(e, 60);
            e.CalcHeight();
            Assert.AreEqual("60 30", e.rect.width + " " + e.maxHeight);
        }

        [Test]
        public void AnAreaKeepsItsGivenPlaceAndAWindowGroupTakesTheWindowsRectangle()
        {
            GUILayoutGroup area = new GUILayoutGroup(GUIStyle.none, Options(
                Option(GUILayoutOption.Type.fixedWidth, 80f), Option(GUILayoutOption.Type.fixedHeight, 60f)));
            area.rect = new Rect(30, 40, 0, 0);
            MeasuredEntry inside = new MeasuredEntry(10, 200, 10, 10, GUIStyle.none);
            area.Add(inside);
            GUILayoutGroup free = new GUILayoutGroup();
            free.Add(area);
            free.cursor = 1;
            typeof(GUILayoutUtility).GetMethod("LayoutFreeGroup", kInternal).Invoke(null, new object[] { free });
            Assert.AreEqual(new Rect(30, 40, 80, 60), area.rect, "the area");
            Assert.AreEqual(new Rect(30, 40, 80, 10), inside.rect, "its child spans it");
            Assert.AreEqual(0, free.cursor, "the free groups' cursor is reset");

            GUILayoutGroup window = new GUILayoutGroup();
            window.isWindow = true;
            window.Add(new MeasuredEntry(50, 50, 20, 20, GUIStyle.none));
            object[] args = { window, new Rect(5, 6, 200, 10) };
            bool moved = (bool)typeof(GUILayoutUtility).GetMethod("LayoutWindowGroup", kInternal).Invoke(null, args);
            Assert.IsTrue(moved, "too low for its content");
            Assert.AreEqual(new Rect(5, 6, 50, 20), (Rect)args[1], "clamped to the group's range");
        }

        // ---- Through a GUI pass ----

        [Test]
        public void RequestsReturnThePlaceholderOnLayoutAndTheirPlaceAfterwards()
        {
            MethodInfo begin = typeof(GUILayoutUtility).GetMethod("BeginLayoutGroup", kInternal);
            MethodInfo end = typeof(GUILayoutUtility).GetMethod("EndLayoutGroup", kInternal);
            Dictionary<EventType, string> seen = new Dictionary<EventType, string>();
            Probe(delegate {
                GUILayoutGroup row = (GUILayoutGroup)begin.Invoke(null, new object[] { GUIStyle.none, null, typeof(GUILayoutGroup) });
                row.isVertical = false;
                Rect a = GUILayoutUtility.GetRect(20, 10);
                Rect b = GUILayoutUtility.GetRect(30, 10);
                end.Invoke(null, new object[] { "EndHorizontal", "BeginHorizontal" });
                Rect c = GUILayoutUtility.GetRect(40, 40, 15, 15, Options(Option(GUILayoutOption.Type.maxWidth, 40f)));
                Rect last = GUILayoutUtility.GetLastRect();
                Rect grid = GUILayoutGridEntry.GetRect(new GUIContent[0], 1, GUIStyle.none, null);
                seen[Event.current.type] = a + " " + b + " " + c + " " + last + " " + grid;
            });
            Send(EventType.Repaint);
            Done();
            Rect p = new Rect(0, 0, 1, 1);
            Assert.AreEqual(p + " " + p + " " + p + " " + p + " " + new Rect(0, 0, 0, 0), seen[EventType.Layout]);
            Assert.AreEqual(new Rect(0, 0, 20, 10) + " " + new Rect(20, 0, 30, 10) + " " + new Rect(0, 10, 40, 15) + " "
                            + new Rect(0, 10, 40, 15) + " " + new Rect(0, 25, 50, 0), seen[EventType.Repaint],
                            "the grid stretches across the root");
        }

        [Test]
        public void AnEmptyPassLaysOutTheRootsPadding()
        {
            string root = null;
            Probe(delegate {
                if (Event.current.type == EventType.Repaint)
                {
                    GUILayoutGroup top = CurrentTopLevel();
                    root = top.entries.Count + " " + top.rect + " " + top.minWidth + " " + top.minHeight;
                }
            });
            Send(EventType.Repaint);
            Done();
            Assert.AreEqual("0 " + new Rect(0, 0, 0, 0) + " 0 0", root);
        }

        [Test]
        public void AUsedEventGetsThePlaceholderAndLeavesTheTreeAlone()
        {
            string used = null;
            Probe(delegate {
                GUILayoutUtility.GetRect(20, 10);
                if (Event.current.type == EventType.MouseDown)
                {
                    Event.current.Use();
                    int before = CurrentTopLevel().entries.Count;
                    Rect r = GUILayoutUtility.GetRect(20, 10);
                    Rect aspect = GUILayoutUtility.GetAspectRect(2f);
                    used = r + " " + aspect + " " + GUILayoutUtility.GetLastRect() + " "
                           + (CurrentTopLevel().entries.Count - before) + " " + CurrentTopLevel().cursor;
                }
            });
            Send(EventType.MouseDown);
            Done();
            Rect p = new Rect(0, 0, 1, 1);
            Assert.AreEqual(p + " " + p + " " + p + " 0 1", used);
        }

        [Test]
        public void ARepaintAskingForMoreThanItsLayoutIsAnArgumentError()
        {
            string error = null;
            Probe(delegate {
                GUILayoutUtility.GetRect(20, 10);
                if (Event.current.type == EventType.Repaint)
                {
                    try { GUILayoutUtility.GetRect(20, 10); }
                    catch (ArgumentException e) { error = e.Message; }
                }
            });
            Send(EventType.Repaint);
            Done();
            Assert.IsNotNull(error);
            Assert.IsTrue(error.Contains("1") && error.Contains("Repaint"), error);
        }

        [Test]
        public void ScriptsAndWindowsWithEqualNumbersKeepSeparateCaches()
        {
            MethodInfo select = typeof(GUILayoutUtility).GetMethod("SelectIDList", kInternal);
            object script5 = select.Invoke(null, new object[] { 9005, false });
            object window5 = select.Invoke(null, new object[] { 9005, true });
            object script6 = select.Invoke(null, new object[] { 9006, false });
            Assert.AreNotEqual(script5, window5, "script and window");
            Assert.AreNotEqual(script5, script6, "two scripts");
            Assert.AreSame(script5, select.Invoke(null, new object[] { 9005, false }), "found again");
        }
    }
}
