using TavikEngine;
using TavikTests;

namespace RockTests
{
    public class ThrowControlTests
    {
        const int Began = 0, Moved = 1, Ended = 3;

        sealed class Marker
        {
            public GameControlScript controller;
            public ThrowControl control;
            public Rigidbody rock;
            public TouchAimRotator dial;
        }

        // A rock at the origin, and the aiming marker as the controller's child with its aim point, dial,
        // gauge and highlight; the test drives the marker.
        static Marker Make(RockScene scene, Vector3 aimAt)
        {
            Marker made = new Marker();
            made.controller = scene.Controller();
            made.rock = scene.Body("rock", Vector3.zero, 1);
            made.rock.gameObject.tag = RockTags.InPlay;
            GameObject marker = scene.Make("marker", new Vector3(0, -0.3f, 0));
            marker.transform.parent = made.controller.transform;
            scene.Make(ThrowControl.AimPointName, aimAt).transform.parent = marker.transform;
            GameObject dial = scene.Make("TouchAimRotator", Vector3.zero);
            dial.transform.parent = marker.transform;
            made.dial = (TouchAimRotator)dial.AddComponent("TouchAimRotator");
            made.dial.enabled = false;
            made.control = (ThrowControl)marker.AddComponent("ThrowControl");
            made.control.enabled = false;
            made.control.rock = made.rock.transform;
            made.control.powerGauge = scene.Make("gauge", Vector3.zero).transform;
            made.control.touchHighlight = scene.Make("highlight", Vector3.zero, "MeshRenderer");
            made.control.Start();
            return made;
        }

        // One finger that begins at the start and lifts at the end, a frame each.
        static void Gesture(ThrowControl control, float startX, float startY, float endX, float endY)
        {
            NativeTouches.Clear();
            NativeTouches.Set(0, Began, startX, startY);
            control.Update();
            NativeTouches.Clear();
            NativeTouches.Set(0, Ended, endX, endY);
            control.Update();
            NativeTouches.Clear();
        }

        [Test]
        public void TheStartFindsTheAimPointAndDialAndHidesTheHighlight()
        {
            using (RockScene scene = new RockScene())
            {
                Marker marker = Make(scene, new Vector3(5, 0, 0));
                Assert.AreEqual(ThrowControl.AimPointName, marker.control.aimPoint.name);
                Assert.AreSame(marker.dial, marker.control.aimRotator);
                Assert.IsFalse(marker.control.touchHighlight.renderer.enabled);
                Assert.IsFalse(marker.control.useGUILayout, "no automatic layout");
            }
        }

        [Test]
        public void TheLiftHeightChoosesTheForce()
        {
            // lift height, force
            float[,] cases = {
                { 241f, 237f + 53f / 215f }, { 330f, 237f + 53f * 90f / 215f }, { 425f, 237f + 53f * 185f / 215f },
                { 425.5f, 290f + 90f * 0.5f / 55f }, { 450f, 290f + 90f * 25f / 55f }, { 480f, 380f }, { 600f, 380f },
            };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                using (RockScene scene = new RockScene())
                {
                    Marker marker = Make(scene, new Vector3(5, 0, 0));
                    Gesture(marker.control, 200, 100, 200, cases[row, 0]);
                    Assert.IsTrue(marker.control.releasePending, "released at " + cases[row, 0]);
                    Assert.AreEqual(cases[row, 0], marker.control.releaseHeight);
                    marker.control.FixedUpdate();
                    RockCheck.Near(cases[row, 1], marker.control.throwForce, 1e-3f, "force at " + cases[row, 0]);
                }
            }
        }

        [Test]
        public void ApplyingAReleaseThrowsTheRockAndHandsOverToTheController()
        {
            using (RockScene scene = new RockScene())
            {
                Marker marker = Make(scene, new Vector3(3, 5, 4));
                marker.dial.dialAngle = 60;
                marker.controller.state = 1;
                Gesture(marker.control, 200, 100, 200, 480);
                Assert.AreEqual(new Vector3(3, 0, 4), marker.control.throwDirection, "aim minus rock, flat");
                Assert.AreEqual(1, marker.control.releaseCount);
                marker.control.FixedUpdate();
                Assert.IsFalse(marker.control.releasePending, "applied once");

                RockMotion motion = (RockMotion)marker.rock.GetComponent("RockMotion");
                Assert.IsNotNull(motion, "curl added to the rock");
                Assert.AreEqual(0.5f, motion.spin, "dial 60 degrees");
                Assert.AreEqual("Force 380  Angle -53", GUI_HUD.statusText, "force, side marker for +z, angle");
                for (int finger = 0; finger < 5; ++finger)
                    Assert.IsFalse(CameraSelector.fingerOnThrowBox[finger], "marks cleared");
                Assert.AreEqual(2, marker.controller.state, "the controller advanced");

                NativePhysics.Step(1);
                RockCheck.Near(380f * 0.6f * 0.02f, marker.rock.velocity.x, 1e-4f, "force along x for one step");
                RockCheck.Near(380f * 0.8f * 0.02f, marker.rock.velocity.z, 1e-4f, "force along z");
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(marker.control == null, "the marker destroyed itself");
            }
        }

        [Test]
        public void AThrowStraightAlongXShowsNoSideMarkerAndTheDialSetsTheSpin()
        {
            using (RockScene scene = new RockScene())
            {
                Marker marker = Make(scene, new Vector3(5, 0, 0));
                marker.dial.dialAngle = -6;
                Gesture(marker.control, 200, 100, 200, 330);
                marker.control.FixedUpdate();
                Assert.AreEqual("Force 259  Angle 0", GUI_HUD.statusText);
                RockCheck.Near(-0.05f, ((RockMotion)marker.rock.GetComponent("RockMotion")).spin, 1e-7f, "spin");
            }
        }

        [Test]
        public void OnlyAFingerThatBeganInTheBoxAndLiftsHighAndRightThrowsOnce()
        {
            // start x, start y, end x, end y, throws
            object[,] cases = {
                { 158f, 58f, 200f, 300f, true }, { 242.9f, 152.9f, 200f, 300f, true },
                { 157.9f, 100f, 200f, 300f, false }, { 200f, 153f, 200f, 300f, false }, { 243f, 100f, 200f, 300f, false },
                { 200f, 100f, 200f, 240f, false }, { 200f, 100f, 80f, 300f, false }, { 200f, 100f, 81f, 241f, true },
            };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                using (RockScene scene = new RockScene())
                {
                    Marker marker = Make(scene, new Vector3(5, 0, 0));
                    Gesture(marker.control, (float)cases[row, 0], (float)cases[row, 1], (float)cases[row, 2],
                            (float)cases[row, 3]);
                    string what = string.Format("from ({0}, {1}) to ({2}, {3})", cases[row, 0], cases[row, 1],
                                                cases[row, 2], cases[row, 3]);
                    Assert.AreEqual((bool)cases[row, 4], marker.control.releasePending, what);
                    Assert.AreEqual(new Vector2((float)cases[row, 0], (float)cases[row, 1]), marker.control.touchStarts[0],
                                    "start kept, " + what);
                    if ((bool)cases[row, 4])
                        continue;
                    Gesture(marker.control, 200, 100, 200, 300);
                    Assert.IsTrue(marker.control.releasePending, "a later gesture still throws, " + what);
                }
            }
            using (RockScene scene = new RockScene())
            {
                Marker marker = Make(scene, new Vector3(5, 0, 0));
                Gesture(marker.control, 200, 100, 200, 300);
                marker.control.releasePending = false;
                Gesture(marker.control, 200, 100, 200, 400);
                Assert.IsFalse(marker.control.releasePending, "only the first release counts");
                Assert.AreEqual(300f, marker.control.releaseHeight);
            }
        }

        [Test]
        public void DraggingTheThrowingFingerFillsTheGaugeAndTheHighlightFollowsTheFingers()
        {
            using (RockScene scene = new RockScene())
            {
                Marker marker = Make(scene, new Vector3(5, 0, 0));
                ThrowControl control = marker.control;
                NativeTouches.Set(2, Began, 200, 100);
                NativeTouches.Set(3, Began, 100, 100);
                control.Update();
                Assert.IsTrue(control.touchActive, "gesture in progress");
                Assert.IsTrue(control.touchHighlight.renderer.enabled, "highlight shown");
                Assert.IsTrue(CameraSelector.fingerOnThrowBox[2], "throwing finger marked");
                Assert.IsFalse(CameraSelector.fingerOnThrowBox[3], "other finger not marked");

                NativeTouches.Clear();
                NativeTouches.Set(3, Moved, 100, 350);
                control.Update();
                Assert.AreEqual(0f, control.dragHeight, "an unmarked finger does not drag");
                NativeTouches.Set(2, Moved, 210, 350);
                control.Update();
                Assert.AreEqual(350f, control.dragHeight);
                RockCheck.Near(0.7f, control.powerGauge.localScale.z, 1e-6f, "gauge");

                NativeTouches.Clear();
                control.Update();
                Assert.IsFalse(control.touchActive, "no finger left");
                Assert.IsFalse(control.touchHighlight.renderer.enabled, "highlight hidden");
            }
        }

        [Test]
        public void ASixthFingerIsIgnoredAndTheFirstFiveStillThrow()
        {
            using (RockScene scene = new RockScene())
            {
                Marker marker = Make(scene, new Vector3(5, 0, 0));
                ThrowControl control = marker.control;
                for (int finger = 0; finger < 6; ++finger)
                    NativeTouches.Set(finger, Began, 200, 100);
                control.Update();
                for (int finger = 0; finger < 5; ++finger)
                    Assert.IsTrue(CameraSelector.fingerOnThrowBox[finger], "finger " + finger + " marked");

                NativeTouches.Clear();
                NativeTouches.Set(5, Moved, 200, 420);
                NativeTouches.Set(4, Moved, 200, 350);
                control.Update();
                Assert.AreEqual(350f, control.dragHeight, "the sixth finger does not drag");

                NativeTouches.Clear();
                NativeTouches.Set(5, Ended, 200, 450);
                control.Update();
                Assert.IsFalse(control.releasePending, "the sixth finger does not throw");
                NativeTouches.Set(4, Ended, 200, 300);
                control.Update();
                Assert.IsTrue(control.releasePending, "the fifth finger throws");
                Assert.AreEqual(300f, control.releaseHeight);
            }
        }

        [Test]
        public void BlockedTouchesAreIgnoredAndTheTestKeyThrowsWithARandomForce()
        {
            using (RockScene scene = new RockScene())
            {
                Marker marker = Make(scene, new Vector3(5, 0, 0));
                CameraSelector.touchInputBlocked = true;
                Gesture(marker.control, 200, 100, 200, 300);
                Assert.IsFalse(marker.control.releasePending, "blocked");
                Assert.IsFalse(CameraSelector.fingerOnThrowBox[0], "no mark while blocked");
                CameraSelector.touchInputBlocked = false;

                marker.control.releaseCount = 1;
                NativeInput.SetKey((int)KeyCode.T, true);
                NativeInput.EndFrame();
                NativeInput.SetKey((int)KeyCode.T, false);
                marker.control.Update();
                Assert.IsTrue(marker.control.releasePending && marker.control.keyRelease, "the key ignores the count");
                marker.control.FixedUpdate();
                float force = marker.control.throwForce;
                Assert.IsTrue(force >= 245 && force <= 299 && force == Mathf.Round(force), "whole force " + force);
                Assert.IsFalse(marker.control.keyRelease, "cleared");
            }
        }

        // The colour at a GUI position of the offscreen surface: "black", "red", "blue" or "other".
        static string At(int x, int guiY)
        {
            Color32 pixel = ScriptFrames.PixelAt(x, guiY);
            if (pixel.r > 200 && pixel.g < 50 && pixel.b < 50)
                return "red";
            if (pixel.r < 50 && pixel.g < 50 && pixel.b > 200)
                return "blue";
            return pixel.r < 30 && pixel.g < 30 && pixel.b < 30 ? "black" : "other";
        }

        static string Repainted(int[,] points)
        {
            ScriptFrames.Repaint(new Color(0, 0, 0, 1));
            string seen = "";
            for (int i = 0; i < points.GetLength(0); ++i)
                seen += (i == 0 ? "" : " ") + At(points[i, 0], points[i, 1]);
            return seen;
        }

        [Test]
        public void TheGaugeIsDrawnDuringAGestureWithTheMarkAtTheFingersHeight()
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            using (RockScene scene = new RockScene())
            {
                Marker marker = Make(scene, new Vector3(5, 0, 0));
                ThrowControl control = marker.control;
                control.gaugeTexture = ScriptFrames.Solid(new Color(1, 0, 0, 1));
                control.gaugeMarkTexture = ScriptFrames.Solid(new Color(0, 0, 1, 1));
                control.enabled = true;
                // Gauge (81, 25, 239, 262); the mark at GUI row 480 - 300 + 6 = 186, 12 rows high.
                int[,] points = { { 82, 26 }, { 79, 100 }, { 150, 24 }, { 150, 286 }, { 150, 288 },
                                  { 150, 185 }, { 150, 187 }, { 150, 197 }, { 150, 199 } };
                Assert.AreEqual("black black black black black black black black black", Repainted(points),
                                "nothing without a gesture");
                control.touchActive = true;
                control.dragHeight = 240;
                Assert.AreEqual("red black black red black red red red red", Repainted(points), "gauge alone at 240");
                control.dragHeight = 300;
                Assert.AreEqual("red black black red black red blue blue red", Repainted(points), "gauge and mark");
            }
        }
    }
}
