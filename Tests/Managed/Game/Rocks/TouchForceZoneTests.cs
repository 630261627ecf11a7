using TavikEngine;
using TavikTests;

namespace RockTests
{
    public class TouchForceZoneTests
    {
        const int Began = 0, Moved = 1, Stationary = 2, Ended = 3;

        // The zone on its own object, driven by the test, with a sliding rock of mass 2.
        static TouchForceZone Zone(RockScene scene, Vector3 rockVelocity)
        {
            Rigidbody rock = scene.Body("rock", Vector3.zero, 2);
            rock.velocity = rockVelocity;
            TouchForceZone zone = (TouchForceZone)scene.Make("controller", Vector3.zero, "TouchForceZone")
                                      .GetComponent("TouchForceZone");
            zone.enabled = false;
            zone.rockBody = rock;
            zone.Start();
            return zone;
        }

        // Past the activation delay: the frame that activates the zone reads no touches.
        static void Activate(TouchForceZone zone)
        {
            RockScene.Advance(4.05);
            zone.Update();
            Assert.IsTrue(zone.active, "active after 4 s");
        }

        [Test]
        public void RubbingCountsOnlyAfterTheDelay()
        {
            using (RockScene scene = new RockScene())
            {
                TouchForceZone zone = Zone(scene, Vector3.zero);
                NativeTouches.Set(0, Moved, 200, 200);
                RockScene.Advance(3.9);
                zone.Update();
                Assert.IsFalse(zone.active, "not active before 4 s");
                Assert.IsFalse(zone.touched, "rubbing before the delay is ignored");
                Activate(zone);
                Assert.IsFalse(zone.touched, "the activating frame reads no touches");
                zone.Update();
                Assert.IsTrue(zone.touched, "rubbing counts once active");
            }
        }

        [Test]
        public void OnlyMovingFingersInsideTheAreaRub()
        {
            // phase, x, y, counts
            object[,] cases = {
                { Moved, 85f, 28f, true }, { Moved, 314.9f, 427.9f, true }, { Moved, 315f, 200f, false },
                { Moved, 200f, 428f, false }, { Moved, 84.9f, 200f, false }, { Moved, 200f, 27.9f, false },
                { Began, 200f, 200f, false }, { Stationary, 200f, 200f, false }, { Ended, 200f, 200f, false },
            };
            using (RockScene scene = new RockScene())
            {
                TouchForceZone zone = Zone(scene, Vector3.zero);
                Activate(zone);
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    zone.touched = false;
                    NativeTouches.Clear();
                    NativeTouches.Set(1, (int)cases[row, 0], (float)cases[row, 1], (float)cases[row, 2]);
                    zone.Update();
                    Assert.AreEqual((bool)cases[row, 3], zone.touched,
                                    string.Format("phase {0} at ({1}, {2})", cases[row, 0], cases[row, 1], cases[row, 2]));
                }
            }
        }

        [Test]
        public void ARubEarnsOnePushAlongTheVelocityPerInterval()
        {
            using (RockScene scene = new RockScene())
            {
                Vector3 velocity = new Vector3(3, 0, 1);
                TouchForceZone zone = Zone(scene, velocity);
                Activate(zone);
                zone.lastBoostTime = Time.time;
                zone.touched = true;
                RockScene.Advance(0.4);
                zone.FixedUpdate();
                Assert.IsTrue(zone.touched, "no push within the interval; the rub waits");

                RockScene.Advance(0.15);
                zone.FixedUpdate();
                Assert.IsFalse(zone.touched, "the push answers the rub");
                Assert.AreEqual(Time.time, zone.lastBoostTime);
                NativePhysics.Step(1);
                // Force = velocity on a body of mass 2 for one 0.02 s step.
                Vector3 pushed = zone.rockBody.velocity;
                RockCheck.Near(3f * 1.01f, pushed.x, 1e-5f, "x");
                RockCheck.Near(1f * 1.01f, pushed.z, 1e-5f, "z");

                RockScene.Advance(0.6);
                zone.FixedUpdate();
                NativePhysics.Step(1);
                Assert.AreEqual(pushed, zone.rockBody.velocity, "no second push without a new rub");
            }
        }

        [Test]
        public void ARockAtRestGetsAZeroPush()
        {
            using (RockScene scene = new RockScene())
            {
                TouchForceZone zone = Zone(scene, Vector3.zero);
                Activate(zone);
                zone.touched = true;
                zone.FixedUpdate();
                Assert.IsFalse(zone.touched, "the rub is answered");
                NativePhysics.Step(1);
                Assert.AreEqual(Vector3.zero, zone.rockBody.velocity);
            }
        }
    }
}
