using System;
using TavikEngine;
using TavikTests;

namespace OverlayTests
{
    public class InputTestScriptsTests
    {
        static void Click(float x, float y)
        {
            NativeGUI.Queue((int)EventType.MouseDown, x, y);
            NativeGUI.Queue((int)EventType.MouseUp, x, y);
            NativeGUI.SendQueuedEvents();
        }

        static string Show(Vector3 v)
        {
            return v.x.ToString("F2") + "," + v.y.ToString("F2") + "," + v.z.ToString("F2");
        }

        [Test]
        public void TheAccelerometerTestLogsItsArrayAndItsButtonLogsAndFlashes()
        {
            OverlayFrames.ClearScene();
            ScriptFrames.OpenBuiltinSkin();
            GameObject helper = new GameObject("helper");
            LogHelper logHelper = (LogHelper)helper.AddComponent("LogHelper");
            GameObject holder = new GameObject("accelerometer test");
            AccelerometerTest test = (AccelerometerTest)holder.AddComponent("AccelerometerTest");
            test.helperHolder = helper;
            iPhoneSettings.verticalOrientation = true;
            NativeLog.TakeReports();
            OverlayFrames.Restart();
            ScriptFrames.Frame(0.1);
            Assert.AreSame(logHelper, test.logHelper);
            Assert.IsFalse(iPhoneSettings.verticalOrientation, "landscape");
            Assert.AreEqual("(0.0, 1.0, 0.0),(0.0, 0.0, 0.0),(0.3, 0.2, 0.1),(0.0, 0.0, 0.0)",
                            NativeLog.TakeReports().Trim());

            // The first finger's position while there is one.
            Assert.AreEqual("Input test", test.text);
            NativeTouches.Set(0, 1, 30, 40);
            ScriptFrames.Frame(0.1);
            Assert.AreEqual("(30.0, 40.0)", test.text);
            NativeTouches.Clear();
            ScriptFrames.Frame(0.1);
            Assert.AreEqual("(30.0, 40.0)", test.text, "kept without a finger");

            // The toggle at (120, 10, 100, 40); the button at (10, 10, 100, 40).
            Click(150, 30);
            Assert.IsFalse(test.toggleState, "toggled off");
            NativeInput.SetAcceleration(0.5f, -0.25f, 1);
            Click(50, 30);
            Click(50, 30);
            Assert.AreEqual("(0.5, -0.3, 1.0)", test.text, "the last acceleration");
            Assert.AreEqual("Log helper: button clicked\nLog helper: button clicked", NativeLog.TakeReports().Trim());
            Component[] fades = holder.GetComponents(typeof(ScreenFadeOverlayB));
            Assert.AreEqual(2, fades.Length, "one flash a click");
            ScreenFadeOverlayB fade = (ScreenFadeOverlayB)fades[0];
            Assert.AreEqual("0.5 0 0.5", fade.riseTime + " " + fade.holdTime + " " + fade.fallTime);
            iPhoneSettings.verticalOrientation = true;
        }

        [Test]
        public void TheTrailTestFillsTheBoardAndMovesAMarkerWithEachFinger()
        {
            OverlayFrames.ClearScene();
            OverlayFrames.MainCamera();
            GameObject panelObject = new GameObject("Text Panel");
            GUITextPanel panel = (GUITextPanel)panelObject.AddComponent("GUITextPanel");
            GameObject markerPrefab = new GameObject("marker prefab");
            ((ParticleEmitter)markerPrefab.AddComponent("EllipsoidParticleEmitter")).emit = false;
            GameObject holder = new GameObject("trail test");
            TouchTrailTest test = (TouchTrailTest)holder.AddComponent("TouchTrailTest");
            test.markerPrefab = markerPrefab.transform;
            OverlayFrames.Restart();
            ScriptFrames.Frame(0.1);
            Assert.AreSame(panel, test.panel);
            Assert.IsFalse(test.useGUILayout, "no layout pass");
            string seen = "";
            for (int i = 0; i < 5; ++i)
                seen += (i == 0 ? "" : " ") + Show(test.markers[i].transform.position);
            Assert.AreEqual("-28.00,-5.00,75.00 -8.00,-5.00,75.00 12.00,-5.00,75.00 32.00,-5.00,75.00 52.00,-5.00,75.00",
                            seen, "five markers in a row");

            // No finger: the title and the two low lines only.
            string accel = " " + iPhoneInput.acceleration;
            Assert.AreEqual("Touches: 0  Accel: " + iPhoneInput.accelerationEventCount + accel, panel.title);
            Assert.AreEqual("|||||Screen: 320 x 480|Device: " + iPhoneSettings.uniqueIdentifier,
                            string.Join("|", GUITextPanel.lines));
            Assert.AreEqual(iPhoneInput.acceleration.ToString(), test.text);

            // Finger 1 down in the middle of the screen: its marker 75 units ahead emits; finger 6 has no marker.
            NativeTouches.Set(1, 0, 160, 240);
            NativeTouches.Set(6, 0, 10, 10);
            ScriptFrames.Frame(0.1);
            Assert.IsTrue(panel.title.StartsWith("Touches: 2  Accel: "), panel.title);
            Assert.AreEqual("|1: Began, (160.0, 240.0)|||", string.Join("|", GUITextPanel.lines, 0, 5));
            Assert.AreEqual("0.00,0.00,75.00 True False", Show(test.markers[1].transform.position) + " " +
                            test.markers[1].particleEmitter.emit + " " + test.markers[0].particleEmitter.emit);
            // Lifted: the line clears, the marker stays and stops emitting.
            NativeTouches.Clear();
            NativeTouches.Set(1, 3, 300, 100);
            ScriptFrames.Frame(0.1);
            Assert.AreEqual("||||", string.Join("|", GUITextPanel.lines, 0, 5));
            Assert.AreEqual("0.00,0.00,75.00 False", Show(test.markers[1].transform.position) + " " +
                            test.markers[1].particleEmitter.emit);
            GUITextPanel.lines = new string[7];
            OverlayFrames.ClearScene();
        }

        [Test]
        public void OnlyAQuickWideSidewaysSwipeDrawsALine()
        {
            OverlayFrames.ClearScene();
            OverlayFrames.MainCamera();
            new GameObject("Text Panel").AddComponent("GUITextPanel");
            GameObject markerPrefab = new GameObject("marker prefab");
            markerPrefab.AddComponent("EllipsoidParticleEmitter");
            GameObject linePrefab = new GameObject("line prefab");
            LineRenderer prefabLine = (LineRenderer)linePrefab.AddComponent(typeof(LineRenderer));
            GameObject holder = new GameObject("trail test");
            TouchTrailTest test = (TouchTrailTest)holder.AddComponent("TouchTrailTest");
            test.markerPrefab = markerPrefab.transform;
            test.linePrefab = prefabLine;
            OverlayFrames.Restart();
            ScriptFrames.Frame(0.1);

            // Start and end x, y; frames of 0.15 s between the finger going down and lifting.
            float[,] swipes = {
                { 260, 240, 10, 240, 2 },   // 250 to the left in 0.3 s
                { 60, 240, 310, 240, 3 },   // 250 to the right in 0.45 s
                { 160, 240, 10, 240, 2 },   // 150 only
                { 260, 240, 10, 240, 4 },   // 250 in 0.6 s: too slow
                { 160, 400, 160, 150, 2 },  // upright
            };
            string seen = "";
            for (int i = 0; i < swipes.GetLength(0); ++i)
            {
                NativeTouches.Set(0, 0, swipes[i, 0], swipes[i, 1]);
                ScriptFrames.Frame(0.15);
                for (int frame = 1; frame < (int)swipes[i, 4]; ++frame)
                {
                    NativeTouches.Set(0, 2, swipes[i, 0], swipes[i, 1]);
                    ScriptFrames.Frame(0.15);
                }
                NativeTouches.Set(0, 3, swipes[i, 2], swipes[i, 3]);
                ScriptFrames.Frame(0.15);
                NativeTouches.Clear();
                seen += (i == 0 ? "" : " ") + (TavikEngine.Object.FindObjectsOfType(typeof(LineRenderer)).Length - 1);
            }
            Assert.AreEqual("1 2 2 2 2", seen, "lines made so far");

            // The first line, 75 units ahead: 43.30 units from the middle to the top edge, 28.87 to the side
            // edge (tan 30 and the aspect 2 / 3), so x 260 and x 10 lie at 18.04 and -27.06.
            foreach (TavikEngine.Object found in TavikEngine.Object.FindObjectsOfType(typeof(LineRenderer)))
            {
                float[] points = NativeScene.LinePositions((LineRenderer)found);
                if (found == prefabLine || points[0] < 0)
                    continue;
                Assert.AreEqual("18.04,0.00,75.00 -27.06,0.00,75.00",
                                Show(new Vector3(points[0], points[1], points[2])) + " " +
                                Show(new Vector3(points[3], points[4], points[5])));
                seen = "checked";
            }
            Assert.AreEqual("checked", seen, "the leftward line found");
            GUITextPanel.lines = new string[7];
            OverlayFrames.ClearScene();
        }
    }
}
