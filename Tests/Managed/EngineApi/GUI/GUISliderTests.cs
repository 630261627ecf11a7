using System;
using System.Collections.Generic;
using TavikEngine;
using TavikTests;

namespace GUITests
{
    public class GUISliderTests
    {
        // A track of 110 x 20 at (10, 10) without padding and a thumb 10 wide: one pixel per value of 0..100.
        static readonly Rect kTrack = new Rect(10, 10, 110, 20);

        static GUIStyle Thumb()
        {
            GUIStyle thumb = new GUIStyle();
            thumb.fixedWidth = 10;
            return thumb;
        }

        // The values the slider returns for each press, drag and release, "<value>:<changed>", starting at value.
        static string Drive(float value, float size, float start, float end, params Vector3[] events)
        {
            List<string> seen = new List<string>();
            GUIStyle track = new GUIStyle();
            GUIStyle thumb = Thumb();
            ControlRun.Start(delegate {
                EventType type = Event.current.type;
                float result = (float)ControlRun.Call("SliderCore", kTrack, value, size, start, end, track, thumb, true,
                                                      FocusType.PointerOnly);
                if (type == EventType.MouseDown || type == EventType.MouseDrag || type == EventType.MouseUp)
                {
                    seen.Add(result + ":" + GUI.changed);
                    value = result;
                }
            });
            foreach (Vector3 e in events)
                ControlRun.Send((EventType)(int)e.z, e.x, e.y);
            ControlRun.Stop();
            return string.Join(" ", seen.ToArray());
        }

        static Vector3 Down(float x) { return new Vector3(x, 20, (int)EventType.MouseDown); }
        static Vector3 Drag(float x) { return new Vector3(x, 20, (int)EventType.MouseDrag); }
        static Vector3 Up(float x) { return new Vector3(x, 20, (int)EventType.MouseUp); }

        [Test]
        public void SlidersDragJumpAndPageAsTheirSizeSays()
        {
            // (start value, size, start, end, events, expected)
            object[][] cases = {
                new object[] { 50f, 0f, 0f, 100f, new Vector3[] { Down(65), Drag(75), Up(75) }, "50:False 60:True 60:False",
                               "value 50: the thumb 50 px in, a drag from it" },
                new object[] { 150f, 0f, 0f, 100f, new Vector3[] { Down(115), Drag(105) }, "150:False 90:True",
                               "out of range: drawn clamped, returned as passed until moved" },
                new object[] { 100f, 0f, 100f, 0f, new Vector3[] { Down(15), Drag(35) }, "100:False 80:True",
                               "reversed: 100 at the left, dragging right lowers it" },
                new object[] { 0f, 0f, 0f, 100f, new Vector3[] { Down(40), Drag(50) }, "25:True 35:True",
                               "a track press with size 0 centres the thumb and drags on" },
                new object[] { 50f, 5f, 0f, 100f, new Vector3[] { Down(100), Drag(200), Down(20) }, "54.5:False 54.5:False 50:False",
                               "size 5 pages by 4.5 and starts no drag" },
                new object[] { 50f, 5f, 0f, 100f, new Vector3[] { Down(65), Drag(500) }, "50:False 95:True",
                               "a drag past the end stops at max - size" },
                new object[] { 5f, 0f, 5f, 5f, new Vector3[] { Down(15), Drag(50) }, "5:False 5:False",
                               "equal ends take no press" },
            };
            foreach (object[] c in cases)
                Assert.AreEqual((string)c[5], Drive((float)c[0], (float)c[1], (float)c[2], (float)c[3], (Vector3[])c[4]),
                                (string)c[6]);
        }

        [Test]
        public void TheThumbSitsWhereItsValueSaysAndAtTheStartOfAnEmptyRange()
        {
            // (value, start, end, expected thumb x)
            float[][] cases = { new float[] { 50, 0, 100, 60 }, new float[] { 100, 100, 0, 10 },
                                new float[] { 0, 100, 0, 110 }, new float[] { 3, 3, 3, 10 } };
            foreach (float[] c in cases)
            {
                object[] args = { kTrack, c[0], 0f, c[1], c[2], new GUIStyle(), Thumb(), true, 0f };
                Rect thumb = (Rect)ControlRun.Call("SliderThumbRect", args);
                Assert.AreEqual(new Rect(c[3], 10, 10, 20), thumb, c[0] + " of " + c[1] + ".." + c[2]);
                Assert.IsFalse(float.IsNaN(thumb.x));
            }
        }

        // A scrollbar of 150 x 20 at (0, 0) with 20-pixel buttons when sized; "<type>:<value>:<changed>".
        static string Scroll(float value, float size, float left, float right, bool sizedButtons, params Vector3[] events)
        {
            List<string> seen = new List<string>();
            GUIStyle track = new GUIStyle();
            GUIStyle thumb = Thumb();
            GUIStyle button = new GUIStyle();
            button.fixedWidth = sizedButtons ? 20 : 0;
            int ids = 0;
            ControlRun.Start(delegate {
                EventType type = Event.current.type;
                int before = GUIUtility.NextControlID(FocusType.PointerOnly);
                float result = (float)ControlRun.Call("ScrollbarCore", new Rect(0, 0, 150, 20), value, size, left, right,
                                                      track, thumb, button, button, true);
                int after = GUIUtility.NextControlID(FocusType.PointerOnly);
                // A used event hands out no IDs.
                if (type == EventType.Layout)
                    ids = after - before - 1;
                if (type != EventType.Layout)
                    seen.Add(type + ":" + result + ":" + GUI.changed);
                value = result;
            });
            foreach (Vector3 e in events)
            {
                if ((EventType)(int)e.z == EventType.Repaint)
                    NativeGUI.Repaint();
                else
                    ControlRun.Send((EventType)(int)e.z, e.x, e.y);
            }
            ControlRun.Stop();
            return string.Join(" ", seen.ToArray()) + " ids " + ids;
        }

        static Vector3 At(EventType type, float x) { return new Vector3(x, 10, (int)type); }

        [Test]
        public void ScrollbarsClampAlwaysAndStepFromTheirButtons()
        {
            Assert.AreEqual("MouseMove:90:False ids 3", Scroll(95, 10, 100, 0, true, At(EventType.MouseMove, 500)),
                            "reversed 100..0 with size 10 clamps to 0..90 on any event");
            Assert.AreEqual("MouseDown:20:False Repaint:30:True MouseUp:40:True ids 3",
                            Scroll(20, 10, 0, 100, true, At(EventType.MouseDown, 145), At(EventType.Repaint, 145),
                                   At(EventType.MouseUp, 145)),
                            "the right button held: 10 a repaint and 10 on the release");
            Assert.AreEqual("MouseDown:50:False MouseUp:60:True ids 3",
                            Scroll(50, 10, 100, 0, true, At(EventType.MouseDown, 5), At(EventType.MouseUp, 5)),
                            "reversed: the first button adds 10");
            Assert.AreEqual("MouseDown:16:False MouseUp:16:False ids 3",
                            Scroll(25, 10, 0, 100, false, At(EventType.MouseDown, 5), At(EventType.MouseUp, 5)),
                            "buttons without a size: the track pages from the edge, and the IDs stay");
        }
    }
}
