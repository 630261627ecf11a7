using System;
using System.Collections.Generic;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace GUITests
{
    public class GUIAutoLayoutTests
    {
        // The rectangles the layout gives on the repaint after a layout event.
        static Rect[] LaidOut(int count, Func<Rect[]> body)
        {
            Rect[] result = null;
            ControlRun.Start(delegate {
                Rect[] rects = body();
                if (Event.current.type == EventType.Repaint)
                    result = rects;
            });
            NativeGUI.Repaint();
            ControlRun.Stop();
            return result;
        }

        [Test]
        public void OptionFactoriesCarryTheirTypeAndValue()
        {
            GUILayoutOption stretch = GUIAutoLayout.StretchWidth(false);
            Assert.AreEqual(6, (int)stretch.type);
            Assert.AreEqual(0, (int)stretch.value);
            Assert.AreEqual(1, (int)GUIAutoLayout.StretchHeight(true).value);
            Assert.AreEqual(7f, (float)GUIAutoLayout.FixedWidth(7).value);
        }

        [Test]
        public void ASpaceIsFixedAlongItsGroup()
        {
            GUIStyle none = GUIStyle.none;
            Rect[] rects = LaidOut(2, delegate {
                GUIAutoLayout.Space(10);
                Rect inColumn = GUILayoutUtility.GetLastRect();
                GUIAutoLayout.BeginHorizontal();
                GUIAutoLayout.Space(10);
                Rect inRow = GUILayoutUtility.GetLastRect();
                GUIAutoLayout.EndHorizontal();
                return new Rect[] { inColumn, inRow };
            });
            Assert.AreEqual(10f, rects[0].height, "10 high in a column");
            Assert.AreEqual(10f, rects[1].width, "10 wide in a row");
        }

        static GUILayoutGroup Current(string property)
        {
            return (GUILayoutGroup)typeof(GUILayoutUtility)
                .GetProperty(property, BindingFlags.NonPublic | BindingFlags.Static).GetValue(null, null);
        }

        // "min-max x min-max, stretch w h" of an entry's request.
        static string Request(GUILayoutEntry e)
        {
            return e.minWidth + "-" + e.maxWidth + " x " + e.minHeight + "-" + e.maxHeight + ", stretch "
                + e.stretchWidth + " " + e.stretchHeight;
        }

        [Test]
        public void ASpaceAsksForItsPixelsAlongItsGroupAndNothingAcross()
        {
            List<string> requests = new List<string>();
            ControlRun.Start(delegate {
                if (Event.current.type != EventType.Layout)
                    return;
                GUIAutoLayout.Space(10);
                List<GUILayoutEntry> column = Current("currentTopLevel").entries;
                GUILayoutEntry inColumn = column[column.Count - 1];
                GUIAutoLayout.BeginHorizontal();
                GUIAutoLayout.Space(10);
                GUILayoutEntry inRow = Current("currentTopLevel").entries[0];
                GUIAutoLayout.EndHorizontal();
                foreach (GUILayoutEntry e in new GUILayoutEntry[] { inColumn, inRow })
                    requests.Add(Request(e) + (e.style == GUILayoutUtility.spaceStyle ? " space" : " other"));
            });
            NativeGUI.Repaint();
            ControlRun.Stop();
            Assert.AreEqual("0-0 x 10-10, stretch 0 0 space", requests[0], "a fixed height of 10 in a column");
            Assert.AreEqual("10-10 x 0-0, stretch 0 0 space", requests[1], "a fixed width of 10 in a row");
        }

        [Test]
        public void AnAreaOnAUsedEventOpensAndClosesNothing()
        {
            Dictionary<EventType, string> seen = new Dictionary<EventType, string>();
            ControlRun.Start(delegate {
                Event current = Event.current;
                EventType type = current.type;
                if (type == EventType.MouseDown)
                    current.Use();
                GUILayoutGroup before = Current("currentTopLevel");
                Rect clip = GUIClip.visibleRect;
                GUIAutoLayout.BeginArea(new Rect(10, 10, 50, 50));
                bool opened = Current("currentTopLevel") != before;
                bool clipped = GUIClip.visibleRect != clip;
                GUIAutoLayout.EndArea();
                seen[type] = opened + " " + clipped + " " + (Current("currentTopLevel") == before);
            });
            NativeGUI.Repaint();
            ControlRun.Send(EventType.MouseDown, 20, 20);
            ControlRun.Stop();
            Assert.AreEqual("True True True", seen[EventType.Repaint], "a repaint opens the area");
            Assert.AreEqual("False False True", seen[EventType.MouseDown], "the used press opens nothing");
        }

        [Test]
        public void AreasThatDifferFromTheLayoutEventsRaiseAnArgumentErrorOfBeginArea()
        {
            // On the repaint: one area more than the layout event had, or an entry of the free groups that is
            // not an area's group.
            string[] expected = { "Getting control 1's position in a group with only 1 controls when doing Repaint",
                                  "GUILayout: Mismatched BeginArea calls: the areas differ from those of the layout event." };
            for (int c = 0; c < expected.Length; ++c)
            {
                ArgumentException error = null;
                ControlRun.Start(delegate {
                    GUIAutoLayout.BeginArea(new Rect(0, 0, 50, 50));
                    GUIAutoLayout.EndArea();
                    if (Event.current.type != EventType.Repaint)
                        return;
                    if (c == 1)
                        Current("currentFreeGroups").entries.Add(new GUILayoutEntry(0, 0, 0, 0, GUIStyle.none));
                    try
                    {
                        GUIAutoLayout.BeginArea(new Rect(50, 0, 50, 50));
                        GUIAutoLayout.EndArea();
                    }
                    catch (ArgumentException e)
                    {
                        error = e;
                    }
                });
                NativeGUI.Repaint();
                ControlRun.Stop();
                Assert.IsNotNull(error, "case " + c);
                Assert.IsTrue(error.Message.StartsWith(expected[c]), error.Message);
                Assert.IsTrue(error.StackTrace.Contains("GUIAutoLayout.BeginArea"), error.StackTrace);
            }
        }

        [Test]
        public void AScrollViewStyledXUsesTheSkinsXBarsWhereItHasThem()
        {
            // (the skin has "xhorizontal" and "xvertical", expected visible width and height)
            object[][] cases = { new object[] { true, 93f, 95f }, new object[] { false, 85f, 85f } };
            foreach (object[] c in cases)
            {
                GUISkin skin = GUISkinTests.FullSkin();
                skin.horizontalScrollbar.fixedHeight = 15;
                skin.verticalScrollbar.fixedWidth = 15;
                if ((bool)c[0])
                {
                    GUIStyle horizontal = new GUIStyle();
                    horizontal.name = "xhorizontal";
                    horizontal.fixedHeight = 5;
                    GUIStyle vertical = new GUIStyle();
                    vertical.name = "xvertical";
                    vertical.fixedWidth = 7;
                    ControlRun.SetCustomStyles(skin, horizontal, vertical);
                }
                GUIStyle x = new GUIStyle();
                x.name = "x";
                Rect visible = new Rect();
                ControlRun.Start(delegate {
                    GUI.skin = skin;
                    GUIAutoLayout.BeginArea(new Rect(0, 0, 100, 100));
                    GUIAutoLayout.BeginScrollView(new Vector2(0, 0), x);
                    GUILayoutUtility.GetRect(200, 200);
                    if (Event.current.type == EventType.Repaint)
                        visible = GUIClip.visibleRect;
                    GUIAutoLayout.EndScrollView();
                    GUIAutoLayout.EndArea();
                });
                NativeGUI.Repaint();
                ControlRun.Stop();
                Assert.AreEqual(new Vector2((float)c[1], (float)c[2]), new Vector2(visible.width, visible.height),
                                "with the x bars: " + c[0]);
            }
        }

        [Test]
        public void TwoFlexibleSpacesCentreAButtonThatDoesNotStretch()
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = 40;
            style.fixedHeight = 20;
            Rect[] rects = LaidOut(1, delegate {
                GUIAutoLayout.BeginArea(new Rect(0, 0, 200, 100));
                GUIAutoLayout.BeginHorizontal();
                GUIAutoLayout.FlexibleSpace();
                GUIAutoLayout.Button(GUIContent.none, style);
                Rect button = GUILayoutUtility.GetLastRect();
                GUIAutoLayout.FlexibleSpace();
                GUIAutoLayout.EndHorizontal();
                GUIAutoLayout.EndArea();
                return new Rect[] { button };
            });
            Assert.AreEqual(80f, rects[0].x);
            Assert.AreEqual(40f, rects[0].width);
        }

        [Test]
        public void AToolbarAsksForItsFirstContentTimesItsButtons()
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = 40;
            style.fixedHeight = 20;
            GUISkin skin = GUISkinTests.FullSkin();
            Rect[] rects = LaidOut(1, delegate {
                GUI.skin = skin;
                GUIAutoLayout.BeginHorizontal();
                GUIAutoLayout.Toolbar(0, GUIContent.FromTexts(new string[] { "a", "b", "c" }), style);
                Rect bar = GUILayoutUtility.GetLastRect();
                GUIAutoLayout.EndHorizontal();
                return new Rect[] { bar };
            });
            Assert.AreEqual(new Vector2(120, 20), new Vector2(rects[0].width, rects[0].height));
        }

        [Test]
        public void LaidOutControlsReactWhereTheLayoutPutThem()
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = 40;
            style.fixedHeight = 20;
            bool value = false;
            int selected = -1;
            ControlRun.Start(delegate {
                GUIAutoLayout.BeginArea(new Rect(100, 100, 200, 100));
                value = GUIAutoLayout.Toggle(value, "t", style);
                selected = GUIAutoLayout.SelectionGrid(selected, new string[] { "a", "b" }, 2, style);
                GUIAutoLayout.EndArea();
            });
            ControlRun.Send(EventType.MouseDown, 110, 110);
            ControlRun.Send(EventType.MouseUp, 110, 110);
            ControlRun.Send(EventType.MouseDown, 150, 130);
            ControlRun.Send(EventType.MouseUp, 150, 130);
            ControlRun.Stop();
            Assert.IsTrue(value, "the toggle at the area's top left");
            Assert.AreEqual(1, selected, "the grid below it, its second cell at 40");
        }

        [Test]
        public void ALaidOutSliderTakesItsTracksFixedSize()
        {
            GUIStyle track = new GUIStyle();
            track.fixedWidth = 110;
            track.fixedHeight = 20;
            GUIStyle thumb = new GUIStyle();
            thumb.fixedWidth = 10;
            float value = 0;
            ControlRun.Start(delegate {
                GUIAutoLayout.BeginArea(new Rect(100, 100, 200, 100));
                value = GUIAutoLayout.HorizontalSlider(value, 0, 100, track, thumb);
                GUIAutoLayout.EndArea();
            });
            ControlRun.Send(EventType.MouseDown, 165, 110);
            ControlRun.Stop();
            Assert.AreEqual(60f, value, "one pixel a value from the area's left edge, the thumb centred");
        }

        [Test]
        public void ALaidOutWindowPlacesItsControlsInsideIt()
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = 40;
            style.fixedHeight = 20;
            int clicks = 0;
            GUI.WindowFunction contents = delegate(int id) {
                GUIAutoLayout.Space(30);
                if (GUIAutoLayout.Button("b", style))
                    ++clicks;
            };
            ControlRun.Start(delegate { GUIAutoLayout.Window(7, new Rect(100, 100, 100, 100), contents, "w", GUIStyle.none); });
            ControlRun.Send(EventType.MouseMove, 0, 0);
            ControlRun.Send(EventType.MouseDown, 120, 140);
            ControlRun.Send(EventType.MouseUp, 120, 140);
            ControlRun.Send(EventType.MouseDown, 120, 115);
            ControlRun.Send(EventType.MouseUp, 120, 115);
            ControlRun.Stop();
            Assert.AreEqual(1, clicks, "below the space, not on it");
        }
        static GUIStyle Sized(float width)
        {
            GUIStyle style = new GUIStyle();
            style.fixedWidth = width;
            style.fixedHeight = 20;
            return style;
        }

        static void TypeBackspaceAt(float x, float y)
        {
            ControlRun.Send(EventType.MouseDown, x, y);
            ControlRun.Send(EventType.MouseUp, x, y);
            NativeGUI.QueueKey((int)EventType.KeyDown, (int)KeyCode.Backspace, (int)EventModifiers.FunctionKey);
            NativeGUI.SendQueuedEvents();
        }

        [Test]
        public void LaidOutTextFieldsEditWhereTheLayoutPutThem()
        {
            GUIStyle style = Sized(40);
            GUISkin skin = GUISkinTests.FullSkin();
            skin.textField = Sized(60);
            string text = "abc";
            string password = "xyz";
            Rect fieldRect = new Rect();
            Rect passwordRect = new Rect();
            string shown = null;
            ControlRun.Start(delegate {
                GUI.skin = skin;
                GUIAutoLayout.BeginArea(new Rect(100, 100, 200, 100));
                text = GUIAutoLayout.TextField(text, style);
                fieldRect = GUILayoutUtility.GetLastRect();
                password = GUIAutoLayout.PasswordField(password, '*', style);
                passwordRect = GUILayoutUtility.GetLastRect();
                GUIAutoLayout.EndArea();
                if (Event.current.type == EventType.Repaint && GUIUtility.keyboardControl != 0)
                    shown = ((TextEditor)GUIUtility.ExistingStateObject(typeof(TextEditor), GUIUtility.keyboardControl)).content.text;
            });
            TypeBackspaceAt(101.2f, 105);
            TypeBackspaceAt(101.2f, 125);
            NativeGUI.Repaint();
            GUIUtility.keyboardControl = 0;
            ControlRun.Stop();
            Assert.AreEqual(new Rect(0, 0, 40, 20), fieldRect, "the field at the area's top left, in its own style");
            Assert.AreEqual(new Rect(0, 20, 60, 20), passwordRect, "the password sized by the skin's text field");
            Assert.AreEqual("ab", text, "the last character deleted");
            Assert.AreEqual("xy", password, "the real password edited");
            Assert.AreEqual("**", shown, "the focused password field draws its mask");
        }
    }
}
