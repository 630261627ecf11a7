using System;
using TavikEngine;
using TavikTests;

namespace OverlayTests
{
    public class DebugReadoutsTests
    {
        static bool IsWhite(Color32 p) { return p.r > 180 && p.g > 180 && p.b > 180; }
        static bool IsGreen(Color32 p) { return p.r < 90 && p.g > 120 && p.b < 90; }
        static bool IsLit(Color32 p) { return p.r > 60 || p.g > 60 || p.b > 60; }

        [Test]
        public void ThePointerLabelsFollowItAndMeasureBackToTheLastRelease()
        {
            OverlayFrames.ClearScene();
            ScriptFrames.OpenBuiltinSkin();
            GameObject holder = new GameObject("event debug");
            GUIEventDebug debug = (GUIEventDebug)holder.AddComponent("GUIEventDebug");
            string seen = "";
            // Before any release the way back is the negated position; a release moves the stored point.
            NativeGUI.Queue((int)EventType.MouseDown, 100, 200);
            NativeGUI.SendQueuedEvents();
            seen += OverlayFrames.LastSharedText() + " " + debug.lastReleasePosition;
            NativeGUI.Queue((int)EventType.MouseUp, 40, 60);
            NativeGUI.SendQueuedEvents();
            seen += " | " + OverlayFrames.LastSharedText() + " " + debug.lastReleasePosition;
            Assert.AreEqual("(-100.0, -200.0) (0.0, 0.0) | (0.0, 0.0) (40.0, 60.0)", seen);

            // The pointer moves to (100, 200); the repaint follows at the same place.
            NativeGUI.Queue((int)EventType.MouseMove, 100, 200);
            NativeGUI.SendQueuedEvents();
            ScriptFrames.Repaint(Color.black);
            Assert.AreEqual("(-60.0, -140.0)", OverlayFrames.LastSharedText(), "the way back to (40, 60)");
            Assert.IsTrue(OverlayFrames.PixelsWhere(IsLit, 115, 185, 100, 50) > 30, "labels right of the pointer");
            Assert.AreEqual(0, OverlayFrames.PixelsWhere(IsLit, 0, 0, 110, 480), "nothing left of them");
            Assert.AreEqual(0, OverlayFrames.PixelsWhere(IsLit, 110, 240, 210, 240), "nor below them");
            OverlayFrames.Destroy(holder.transform);
        }

        [Test]
        public void ThePanelDrawsAWhiteTitleAndTheSharedGreenLines()
        {
            OverlayFrames.ClearScene();
            ScriptFrames.OpenBuiltinSkin();
            GameObject holder = new GameObject("text panel");
            GUITextPanel panel = (GUITextPanel)holder.AddComponent("GUITextPanel");
            OverlayFrames.Restart();
            ScriptFrames.Frame(0.1);
            Assert.IsFalse(panel.useGUILayout, "no layout pass");
            // A new board is empty: nothing is drawn and nothing fails.
            NativeLog.TakeReports();
            ScriptFrames.Repaint(Color.black);
            Assert.AreEqual(0, OverlayFrames.PixelsWhere(IsLit, 0, 0, 320, 480), "an empty board");
            Assert.AreEqual("", NativeLog.TakeReports());

            panel.title = "TITLE";
            for (int i = 0; i < 7; ++i)
                GUITextPanel.lines[i] = "LINE " + i;
            ScriptFrames.Repaint(Color.black);
            string seen = "";
            // Bands: the title (15), the five lines from 35, the gap where 110 and 125 would be, the two low lines.
            int[,] bands = { { 15, 20 }, { 35, 80 }, { 115, 150 }, { 270, 35 }, { 305, 175 } };
            for (int i = 0; i < bands.GetLength(0); ++i)
                seen += (i == 0 ? "" : " ") + (OverlayFrames.PixelsWhere(IsWhite, 20, bands[i, 0], 300, bands[i, 1]) > 0) +
                        "/" + (OverlayFrames.PixelsWhere(IsGreen, 20, bands[i, 0], 300, bands[i, 1]) > 0);
            Assert.AreEqual("True/False False/True False/False False/True False/False", seen, "white/green by band");
            GUITextPanel.lines = new string[7];
            OverlayFrames.Destroy(holder.transform);
        }

        [Test]
        public void TheFrameRateAtASteadyThirtyShowsAfterHalfASecond()
        {
            OverlayFrames.ClearScene();
            ScriptFrames.OpenBuiltinSkin();
            GameObject holder = new GameObject("frame rate");
            FrameRateDisplay display = (FrameRateDisplay)holder.AddComponent("FrameRateDisplay");
            OverlayFrames.Restart();
            string seen = "";
            for (int frame = 1; frame <= 16; ++frame)
            {
                ScriptFrames.Frame(1.0 / 30.0);
                ScriptFrames.Repaint(Color.black);
                if (frame == 1 || frame == 14 || frame == 16)
                    seen += (frame == 1 ? "" : " ") + display.text + (frame == 16 ? "" : "/" + display.frameCount);
            }
            Assert.AreEqual("FPS/1 FPS/14 30.00", seen, "text / passes counted since the update");
            Assert.IsFalse(display.useGUILayout, "no layout pass");
            // The box from 220 to 310, 15 to 35: 10 pixels short of the right edge.
            Assert.IsTrue(OverlayFrames.PixelsWhere(IsLit, 222, 17, 86, 16) > 100, "the box");
            Assert.AreEqual(0, OverlayFrames.PixelsWhere(IsLit, 311, 0, 9, 480), "clear of the right edge");
            Assert.AreEqual(0, OverlayFrames.PixelsWhere(IsLit, 0, 40, 320, 440), "nothing below");
            OverlayFrames.Destroy(holder.transform);
        }

        [Test]
        public void AMarkerFollowsItsFingerAndALiftedFingerClearsItsLine()
        {
            OverlayFrames.ClearScene();
            ScriptFrames.OpenBuiltinSkin();
            GameObject cameraObject = OverlayFrames.MainCamera();
            GameObject holder = new GameObject("touch debug");
            TouchWorldDebug debug = (TouchWorldDebug)holder.AddComponent("TouchWorldDebug");
            GameObject marker = new GameObject("marker 0");
            debug.markers[0] = marker;
            OverlayFrames.Restart();

            // 5 units in front of a camera at the origin with a 60 degree view: the top edge of the screen
            // lies 5 tan 30 = 2.89 units above the middle.
            int[,] frames = { { 0, 160, 240 }, { 1, 160, 480 }, { 2, 160, 100 }, { 3, 50, 50 } };
            string seen = "";
            for (int i = 0; i < frames.GetLength(0); ++i)
            {
                NativeTouches.Clear();
                NativeTouches.Set(0, frames[i, 0], frames[i, 1], frames[i, 2]);
                // A finger without an entry is skipped.
                NativeTouches.Set(7, 1, 10, 10);
                ScriptFrames.Frame(0.1);
                Vector3 at = marker.transform.position;
                seen += (i == 0 ? "" : " | ") + debug.touchTexts[0] + " @ " + at.x.ToString("F2") + "," +
                        at.y.ToString("F2") + "," + at.z.ToString("F2");
                if (i == 1)
                {
                    ScriptFrames.Repaint(Color.black);
                    Assert.IsTrue(OverlayFrames.PixelsWhere(IsGreen, 20, 35, 300, 15) > 20, "the first line, green");
                    Assert.AreEqual(0, OverlayFrames.PixelsWhere(IsLit, 0, 60, 320, 420), "no other line");
                }
            }
            NativeTouches.Clear();
            Assert.AreEqual("0: Began, (160.0, 240.0) @ 0.00,0.00,5.00 | 0: Moved, (160.0, 480.0) @ 0.00,2.89,5.00 | " +
                            "0: Stationary, (160.0, 100.0) @ 0.00,2.89,5.00 |  @ 0.00,2.89,5.00", seen);
            OverlayFrames.Destroy(holder.transform);
            OverlayFrames.Destroy(marker.transform);
            OverlayFrames.Destroy(cameraObject.transform);
        }
    }
}
