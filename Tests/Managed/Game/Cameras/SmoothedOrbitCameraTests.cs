using System;
using TavikEngine;
using TavikTests;

namespace GameCameraTests
{
    public class SmoothedOrbitCameraTests
    {
        // A started match camera in the given layout, with frames of 0.1 s.
        static OrbitRig Started(bool portrait, out SmoothedAccelerometerTiltControl orbit)
        {
            bool saved = iPhoneSettings.verticalOrientation;
            iPhoneSettings.verticalOrientation = portrait;
            OrbitRig rig = new OrbitRig(typeof(SmoothedAccelerometerTiltControl), new Vector3(0, 0, 4), new Vector3(30, 0, 0));
            orbit = rig.Script<SmoothedAccelerometerTiltControl>();
            orbit.target = rig.target;
            orbit.Start();
            iPhoneSettings.verticalOrientation = saved;
            ScriptFrames.RestartClock();
            NativeClock.AdvanceRealTime(0.1);
            NativeClock.NextFrame();
            return rig;
        }

        [Test]
        public void PortraitTiltTurnsPastTheDeadZonesAtItsRate()
        {
            SmoothedAccelerometerTiltControl orbit;
            using (OrbitRig rig = Started(true, out orbit))
            {
                Assert.IsFalse(orbit.landscape, "portrait at start");
                Near.Float(0.1f, Time.deltaTime, "frame time");
                // acceleration x, y; yaw tilt, pitch tilt; yaw and pitch after the frame
                float[,] steps = {
                    { 0.29f, -0.5f, 0f, 0f, 0f, 30f },           // both inside their dead zones
                    { 0.31f, -0.5f, 0.31f, 0f, -7.75f, 30f },    // 0.31 x 250 degrees a second, lowered
                    { -0.3f, -0.19f, -0.3f, 0.31f, -0.25f, 33.72f }, // the edge of the zone passes
                    { 0f, -0.79f, 0f, 0f, -0.25f, 33.72f },          // -0.29 after the offset
                    { 0f, 0.5f, 0f, 1f, -0.25f, 45.72f },
                };
                for (int row = 0; row < steps.GetLength(0); ++row)
                {
                    string what = "acceleration (" + steps[row, 0] + ", " + steps[row, 1] + ")";
                    NativeInput.SetAcceleration(steps[row, 0], steps[row, 1], -0.8f);
                    rig.Frame();
                    Near.Float(steps[row, 2], orbit.yawTilt, what + " yaw tilt");
                    Near.Float(steps[row, 3], orbit.pitchTilt, what + " pitch tilt");
                    Near.Float(steps[row, 4], orbit.yaw, what + " yaw");
                    Near.Float(steps[row, 5], orbit.pitch, what + " pitch");
                    Near.OnOrbit(rig, orbit.pitch, orbit.yaw, 12.5f, 1f, what);
                }
            }
        }

        [Test]
        public void LandscapeTiltUsesTheOtherAxesAndTheYawDeadZoneForBoth()
        {
            SmoothedAccelerometerTiltControl orbit;
            using (OrbitRig rig = Started(false, out orbit))
            {
                Assert.IsTrue(orbit.landscape, "landscape at start");
                orbit.pitchDeadZone = 0.9f; // not used in landscape
                orbit.invertYaw = true;
                orbit.invertPitch = true;
                NativeInput.SetAcceleration(-0.1f, 0.4f, -0.8f); // pitch tilt 0.4 with the offset
                rig.Frame();
                Near.Float(0.4f, orbit.yawTilt, "yaw tilt from y");
                Near.Float(0.4f, orbit.pitchTilt, "pitch tilt from x plus the offset");
                Near.Float(10f, orbit.yaw, "inverted yaw rises");
                Near.Float(25.2f, orbit.pitch, "inverted pitch falls");

                NativeInput.SetAcceleration(-0.75f, 0.25f, -0.8f);
                rig.Frame();
                Near.Float(0f, orbit.yawTilt, "yaw tilt in its zone");
                Near.Float(0f, orbit.pitchTilt, "pitch tilt in the yaw zone");
                Near.Float(10f, orbit.yaw, "yaw kept");
                Near.Float(25.2f, orbit.pitch, "pitch kept");
            }
        }

        [Test]
        public void PitchStaysWithinItsLimitsAndWrittenValuesAreTakenUpNextFrame()
        {
            SmoothedAccelerometerTiltControl orbit;
            using (OrbitRig rig = Started(true, out orbit))
            {
                NativeInput.SetAcceleration(0f, 1f, 0f);
                for (int frame = 0; frame < 10; ++frame)
                    rig.Frame();
                Assert.AreEqual(80f, orbit.pitch, "held at pitchMax");
                NativeInput.SetAcceleration(0f, -2f, 0f);
                for (int frame = 0; frame < 10; ++frame)
                    rig.Frame();
                Assert.AreEqual(-20f, orbit.pitch, "held at pitchMin");

                // As the match controller moves it between rounds.
                GameObject anchor = new GameObject("overview anchor");
                anchor.transform.position = new Vector3(-3, 1, 2);
                NativeInput.SetAcceleration(0f, -0.5f, 0f);
                orbit.target = anchor.transform;
                orbit.yaw = 270f;
                orbit.distance = 6f;
                rig.Frame();
                Assert.AreEqual(270f, orbit.yaw, "written yaw");
                Assert.AreEqual(10f, orbit.distance, "a written distance is clamped at the next frame");
                Vector3 expected = Quaternion.Euler(-20f, 270f, 0f) * new Vector3(0, 0, -10f) + new Vector3(-3, 2, 2);
                Near.Vector(expected, rig.camera.transform.position, "around the new target, raised");
                TavikEngine.Object.DestroyImmediate(anchor);
            }
        }
    }
}
