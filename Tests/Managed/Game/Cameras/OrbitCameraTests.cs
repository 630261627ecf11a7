using System;
using TavikEngine;
using TavikTests;

namespace GameCameraTests
{
    // A target and a camera object carrying one orbit script, destroyed at the end of a test.
    sealed class OrbitRig : IDisposable
    {
        public readonly Transform target;
        public readonly GameObject camera;

        public OrbitRig(Type script, Vector3 targetPosition, Vector3 startAngles)
        {
            NativeInput.Reset();
            target = new GameObject("orbit target").transform;
            target.position = targetPosition;
            camera = new GameObject("orbit camera");
            camera.transform.eulerAngles = startAngles;
            camera.AddComponent(script);
        }

        public T Script<T>() where T : Component
        {
            return (T)camera.GetComponent(typeof(T));
        }

        // One frame of the script: the device input of the frame, then its per-frame step.
        public void Frame(float wheel = 0f, float mouseX = 0f, float mouseY = 0f)
        {
            NativeInput.SetMouseDelta(mouseX, mouseY, wheel);
            NativeInput.ProcessInput();
            camera.SendMessage("LateUpdate");
            NativeInput.EndFrame();
        }

        public void Dispose()
        {
            TavikEngine.Object.DestroyImmediate(camera);
            if (target)
                TavikEngine.Object.DestroyImmediate(target.gameObject);
            NativeInput.Reset();
        }
    }

    static class Near
    {
        public static void Float(float expected, float actual, string what, float tolerance = 1e-3f)
        {
            if (!(Math.Abs(expected - actual) <= tolerance))
                throw new AssertionException(string.Format("{0}: expected {1} but was {2}", what, expected, actual));
        }

        public static void Vector(Vector3 expected, Vector3 actual, string what)
        {
            Float(expected.x, actual.x, what + " x");
            Float(expected.y, actual.y, what + " y");
            Float(expected.z, actual.z, what + " z");
        }

        // The camera sits on its orbit: looking along Euler(pitch, yaw, 0) at the target, `distance` away,
        // raised by `height`.
        public static void OnOrbit(OrbitRig rig, float pitch, float yaw, float distance, float height, string what)
        {
            Quaternion rotation = Quaternion.Euler(pitch, yaw, 0f);
            Vector3 expected = rotation * new Vector3(0f, 0f, -distance) + rig.target.position;
            expected.y += height;
            Vector(expected, rig.camera.transform.position, what + " position");
            Vector3 forward = rig.camera.transform.rotation * Vector3.forward;
            Vector(rotation * Vector3.forward, forward, what + " direction");
        }
    }

    public class OrbitCameraTests
    {
        static readonly Type[] Cameras = {
            typeof(AxisTiltControl), typeof(AccelerometerTiltControl), typeof(SmoothedAccelerometerTiltControl),
        };

        [Test]
        public void AxisCameraAtRestKeepsItsStartAnglesAndJumpsOntoItsSphere()
        {
            using (OrbitRig rig = new OrbitRig(typeof(AxisTiltControl), new Vector3(1, 2, 3), new Vector3(10, 30, 0)))
            {
                AxisTiltControl orbit = rig.Script<AxisTiltControl>();
                orbit.target = rig.target;
                orbit.Start();
                Near.Float(30f, orbit.yaw, "yaw from the start angles");
                Near.Float(10f, orbit.pitch, "pitch from the start angles");
                Assert.AreEqual(12.5f, orbit.distance, "start distance");
                Near.Vector(Vector3.zero, rig.camera.transform.position, "not moved before the first frame");

                rig.Frame();
                Near.OnOrbit(rig, 10f, 30f, 12.5f, 0f, "first frame");
                Near.Float(12.5f, Vector3.Distance(rig.target.position, rig.camera.transform.position), "radius");
            }
        }

        [Test]
        public void AxisCameraFollowsItsAxesWithinThePitchLimits()
        {
            using (OrbitRig rig = new OrbitRig(typeof(AxisTiltControl), Vector3.zero, Vector3.zero))
            {
                AxisTiltControl orbit = rig.Script<AxisTiltControl>();
                orbit.target = rig.target;
                orbit.Start();
                // Mouse axes read a tenth of the movement: yaw 0.2 x 250 x 0.02, pitch -(-0.1) x 120 x 0.02.
                rig.Frame(0f, 2f, -1f);
                Near.Float(1f, orbit.yaw, "yaw");
                Near.Float(0.24f, orbit.pitch, "pitch");
                Near.OnOrbit(rig, 0.24f, 1f, 12.5f, 0f, "after a turn");

                for (int frame = 0; frame < 40; ++frame)
                    rig.Frame(0f, 10f, -10f);
                Near.Float(201f, orbit.yaw, "yaw has no limit");
                Assert.AreEqual(80f, orbit.pitch, "pitch stops at pitchMax");
                for (int frame = 0; frame < 50; ++frame)
                    rig.Frame(0f, 10f, 10f);
                Near.Float(451f, orbit.yaw, "yaw past a full turn");
                Assert.AreEqual(-20f, orbit.pitch, "pitch stops at pitchMin");
                Near.OnOrbit(rig, -20f, 451f, 12.5f, 0f, "after the turns");
            }
        }

        [Test]
        public void ZoomAxisMovesEveryCameraInUntilItsMinimum()
        {
            foreach (Type script in Cameras)
            {
                using (OrbitRig rig = new OrbitRig(script, Vector3.zero, Vector3.zero))
                {
                    Component orbit = rig.camera.GetComponent(script);
                    Set(orbit, "target", rig.target);
                    rig.camera.SendMessage("Start");
                    float[] expected = { 11.5f, 10.5f, 10f, 10f };
                    foreach (float distance in expected)
                    {
                        rig.Frame(10f); // a wheel axis of 1
                        Near.Float(distance, (float)Get(orbit, "distance"), script.Name);
                    }
                    rig.Frame(-40f);
                    Near.Float(14f, (float)Get(orbit, "distance"), script.Name + " out");
                    rig.Frame(-40f);
                    Near.Float(15f, (float)Get(orbit, "distance"), script.Name + " stops at maxDistance");
                }
            }
        }

        [Test]
        public void WithoutALiveTargetTheCameraStaysWhereItIs()
        {
            foreach (Type script in Cameras)
            {
                using (OrbitRig rig = new OrbitRig(script, new Vector3(5, 0, 0), new Vector3(0, 45, 0)))
                {
                    Component orbit = rig.camera.GetComponent(script);
                    rig.camera.transform.position = new Vector3(7, 8, 9);
                    rig.camera.SendMessage("Start");
                    rig.Frame(10f, 5f, 5f);
                    Near.Vector(new Vector3(7, 8, 9), rig.camera.transform.position, script.Name + " no target");
                    Assert.AreEqual(12.5f, Get(orbit, "distance"), script.Name + " no zoom without a target");

                    Set(orbit, "target", rig.target);
                    TavikEngine.Object.DestroyImmediate(rig.target.gameObject);
                    rig.Frame(10f, 5f, 5f);
                    Near.Vector(new Vector3(7, 8, 9), rig.camera.transform.position, script.Name + " target destroyed");
                }
            }
        }

        [Test]
        public void StartFreezesTheRotationOfACameraWithARigidbody()
        {
            foreach (Type script in Cameras)
            {
                GameObject camera = new GameObject("camera with a body");
                Rigidbody body = (Rigidbody)camera.AddComponent("Rigidbody");
                camera.AddComponent(script);
                Assert.IsFalse(body.freezeRotation, script.Name + " before start");
                camera.SendMessage("Start");
                Assert.IsTrue(body.freezeRotation, script.Name + " after start");
                TavikEngine.Object.DestroyImmediate(camera);

                GameObject bare = new GameObject("camera without a body");
                bare.AddComponent(script);
                bare.SendMessage("Start"); // nothing to freeze, no failure
                TavikEngine.Object.DestroyImmediate(bare);
            }
        }

        [Test]
        public void ClampAngleWrapsOneTurnThenClamps()
        {
            // angle, min, max, result
            float[,] cases = {
                { 30f, -20f, 80f, 30f },
                { -370f, -20f, 80f, -10f },
                { 370f, -20f, 80f, 10f },
                { -400f, -20f, 80f, -20f },
                { 725f, -20f, 80f, 80f },
                { 100f, -20f, 80f, 80f },
                { -360f, -400f, 400f, -360f },
                { 360f, -400f, 400f, 360f },
            };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                float angle = cases[row, 0];
                float expected = cases[row, 3];
                string what = "ClampAngle(" + angle + ", " + cases[row, 1] + ", " + cases[row, 2] + ")";
                Near.Float(expected, AxisTiltControl.ClampAngle(angle, cases[row, 1], cases[row, 2]), what);
                Near.Float(expected, AccelerometerTiltControl.ClampAngle(angle, cases[row, 1], cases[row, 2]), what);
                Near.Float(expected, SmoothedAccelerometerTiltControl.ClampAngle(angle, cases[row, 1], cases[row, 2]),
                           what);
            }
        }

        [Test]
        public void AccelerometerCameraPitchesWithTheVerticalAccelerationAndIgnoresSmallChanges()
        {
            using (OrbitRig rig = new OrbitRig(typeof(AccelerometerTiltControl), new Vector3(0, 1, 0), Vector3.zero))
            {
                AccelerometerTiltControl orbit = rig.Script<AccelerometerTiltControl>();
                orbit.target = rig.target;
                orbit.Start();
                // vertical acceleration, pitch afterwards, held pitch afterwards
                float[,] steps = {
                    { -1f, 25f, 25f },
                    { 0f, 105f, 105f },
                    { 0.02f, 105f, 105f },    // 106.6: within two degrees of the held pitch
                    { -0.024f, 105f, 105f },  // 103.08
                    { 0.03f, 107.4f, 107.4f },
                    { 1f, 185f, 185f },       // not limited
                };
                for (int row = 0; row < steps.GetLength(0); ++row)
                {
                    NativeInput.SetAcceleration(0.7f, steps[row, 0], -0.3f);
                    rig.Frame();
                    string what = "acceleration y " + steps[row, 0];
                    Near.Float(steps[row, 1], orbit.pitch, what + " pitch");
                    Near.Float(steps[row, 2], orbit.heldPitch, what + " held");
                    Assert.AreEqual(90f, orbit.yaw, what + " yaw");
                    Near.OnOrbit(rig, orbit.pitch, 90f, 12.5f, 0f, what);
                }
            }
        }

        static object Get(Component script, string field)
        {
            return script.GetType().GetField(field).GetValue(script);
        }

        static void Set(Component script, string field, object value)
        {
            script.GetType().GetField(field).SetValue(script, value);
        }
    }
}
