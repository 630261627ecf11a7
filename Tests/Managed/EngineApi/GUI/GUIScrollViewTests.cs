using System;
using System.Collections.Generic;
using TavikEngine;
using TavikTests;

namespace GUITests
{
    public class GUIScrollViewTests
    {
        static readonly Rect kView = new Rect(0, 0, 100, 100);

        // Scrollbars 15 pixels thick, without margins or step buttons.
        static GUISkin BarSkin()
        {
            GUISkin skin = GUISkinTests.FullSkin();
            skin.horizontalScrollbar.fixedHeight = 15;
            skin.verticalScrollbar.fixedWidth = 15;
            skin.horizontalScrollbarThumb.fixedWidth = 5;
            skin.verticalScrollbarThumb.fixedHeight = 5;
            return skin;
        }

        [Test]
        public void ScrollbarsAppearOnlyWhereTheContentDoesNotFit()
        {
            // (content width, height, expected clip width, height)
            float[][] cases = { new float[] { 100, 100, 100, 100 }, new float[] { 100, 50, 100, 100 },
                                new float[] { 200, 50, 100, 85 }, new float[] { 80, 200, 85, 100 },
                                new float[] { 90, 200, 85, 85 } };
            GUISkin skin = BarSkin();
            foreach (float[] c in cases)
            {
                Rect clip = new Rect();
                ControlRun.InRepaint(delegate {
                    GUI.skin = skin;
                    GUI.BeginScrollView(kView, new Vector2(0, 0), new Rect(0, 0, c[0], c[1]));
                    clip = GUIClip.visibleRect;
                    GUI.EndScrollView();
                });
                Assert.AreEqual(new Vector2(c[2], c[3]), new Vector2(clip.width, clip.height), c[0] + " x " + c[1]);
            }
        }

        [Test]
        public void FittingContentScrollsNowhereExceptOnLayout()
        {
            GUISkin skin = BarSkin();
            List<string> seen = new List<string>();
            ControlRun.Start(delegate {
                GUI.skin = skin;
                EventType type = Event.current.type;
                Vector2 scroll = GUI.BeginScrollView(kView, new Vector2(5, 7), new Rect(0, 0, 50, 50));
                GUI.EndScrollView();
                seen.Add(type + ":" + scroll);
            });
            NativeGUI.Repaint();
            ControlRun.Send(EventType.MouseMove, 10, 10);
            ControlRun.Stop();
            Assert.AreEqual("Layout:" + new Vector2(5, 7) + " Repaint:" + new Vector2(0, 0) + " Layout:" + new Vector2(5, 7) +
                            " MouseMove:" + new Vector2(0, 0), string.Join(" ", seen.ToArray()));
        }

        // Runs the view over tall content (80 x 400) from the scroll position start, with body inside it;
        // returns the position each repaint hands out.
        static string Tall(Vector2 start, Action body, params EventType[] events)
        {
            GUISkin skin = BarSkin();
            Vector2 scroll = start;
            List<string> seen = new List<string>();
            ControlRun.Start(delegate {
                GUI.skin = skin;
                EventType type = Event.current.type;
                scroll = GUI.BeginScrollView(kView, scroll, new Rect(0, 0, 80, 400));
                if (type == EventType.Repaint)
                    seen.Add(scroll.y.ToString());
                body();
                GUI.EndScrollView();
            });
            foreach (EventType type in events)
            {
                if (type == EventType.Repaint)
                    NativeGUI.Repaint();
                else
                    ControlRun.Send(type, 50, 50);
            }
            ControlRun.Stop();
            return string.Join(" ", seen.ToArray());
        }

        [Test]
        public void TheWheelScrollsByTwentyADeltaOnTheNextEvent()
        {
            string seen = Tall(new Vector2(0, 30), delegate {
                if (Event.current.type == EventType.ScrollWheel)
                    Event.current.delta = new Vector2(0, 2);
            }, EventType.Repaint, EventType.ScrollWheel, EventType.Repaint);
            Assert.AreEqual("30 70", seen);
        }

        [Test]
        public void TwoScrollToCallsShowTheirBoundingBox()
        {
            // Visible 100..185 at the start: one rectangle above it, one below; each edge moves the view.
            bool once = true;
            string seen = Tall(new Vector2(0, 100), delegate {
                if (!once || Event.current.type != EventType.Repaint)
                    return;
                once = false;
                GUI.ScrollTo(new Rect(0, 50, 10, 10));
                GUI.ScrollTo(new Rect(0, 300, 10, 10));
            }, EventType.Repaint, EventType.Repaint);
            Assert.AreEqual("100 175", seen, "100 + (310 - 185) - (100 - 50)");
        }

        [Test]
        public void AnEmptyGroupNeverTakesThePointerAndAStyledOneDoes()
        {
            GUIStyle styled = new GUIStyle();
            object[][] cases = { new object[] { GUIContent.none, GUIStyle.none, false },
                                 new object[] { GUIContent.none, styled, true },
                                 new object[] { new GUIContent("g"), GUIStyle.none, true } };
            foreach (object[] c in cases)
            {
                ControlRun.Start(delegate {
                    GUI.BeginGroup(new Rect(0, 0, 50, 50), (GUIContent)c[0], (GUIStyle)c[1]);
                    GUI.EndGroup();
                });
                ControlRun.Send(EventType.MouseDown, 10, 10);
                bool used = NativeGUI.MouseUsed();
                ControlRun.Stop();
                Assert.AreEqual((bool)c[2], used, c[0] + " " + (c[1] == GUIStyle.none));
            }
        }
    }
}
