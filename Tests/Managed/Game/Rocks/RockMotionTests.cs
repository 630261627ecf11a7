using TavikEngine;
using TavikTests;

namespace RockTests
{
    public class RockMotionTests
    {
        const float Step = 0.02f;

        // A thrown rock of mass 1 at the origin with the curl added; the engine runs neither its start
        // nor its steps, the test does.
        static RockMotion Thrown(RockScene scene, float spin)
        {
            Rigidbody body = scene.Body("rock", Vector3.zero, 1);
            body.gameObject.tag = RockTags.InPlay;
            RockMotion motion = (RockMotion)body.gameObject.AddComponent("RockMotion");
            motion.enabled = false;
            motion.spin = spin;
            motion.Start();
            return motion;
        }

        // Moves the rock by dx along x since the last step and runs one step of the curl.
        static void Advance(RockMotion motion, float dx)
        {
            motion.lastPosition = Vector3.zero;
            motion.rockBody.position = new Vector3(dx, 0, 0);
            motion.FixedUpdate();
        }

        [Test]
        public void TheStartTurnsTheRockOnlyOutsideTheDeadBand()
        {
            // spin, torque and side force after the start, sign of the turn about up
            object[,] cases = {
                { 0f, 0f, 0f, 0 },
                { 0.05f, 0f, 0f, 0 },
                { -0.09f, 0f, 0f, 0 },
                { 0.5f, 0.5f, 0.01f, 1 },
                { -1f, 0.5f, 0.01f, -1 },
            };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                using (RockScene scene = new RockScene())
                {
                    float spin = (float)cases[row, 0];
                    RockMotion motion = Thrown(scene, spin);
                    Assert.AreEqual((float)cases[row, 1], motion.torque, "torque, spin " + spin);
                    Assert.AreEqual((float)cases[row, 2], motion.sideForce, "side force, spin " + spin);
                    Assert.AreEqual(spin < 0 ? -1f : 1f, motion.spinSign, "sign, spin " + spin);
                    NativePhysics.Step(1);
                    float turn = motion.rockBody.rigidbody.angularVelocity.y;
                    Assert.AreEqual((int)cases[row, 3], System.Math.Sign(turn), "turn, spin " + spin);
                }
            }
        }

        [Test]
        public void TheStageFollowsTheAdvancePerStep()
        {
            // advance along x in one step, stage chosen (NaN: the stage before, 0.35, is kept)
            float[,] cases = {
                { 0.25f, 0f }, { 0.003f, 0f }, { -0.1f, 0f }, { 0.005f, 0.7f }, { 0.007f, 0.7f },
                { 0.015f, 0.9f }, { 0.04f, 1f }, { 0.065f, 0.7f }, { 0.08f, 0.5f }, { 0.1f, 0.35f },
                { 0.13f, 0.2f }, { 0.17f, float.NaN }, { 0.2f, float.NaN },
            };
            using (RockScene scene = new RockScene())
            {
                RockMotion motion = Thrown(scene, 1f);
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    motion.SetStage(0.35f);
                    float kept = motion.torque;
                    Advance(motion, cases[row, 0]);
                    string what = "advance " + cases[row, 0];
                    if (float.IsNaN(cases[row, 1]))
                    {
                        Assert.AreEqual(0.35f, motion.stage, what);
                        Assert.AreEqual(kept, motion.torque, what);
                        continue;
                    }
                    float stage = cases[row, 1];
                    Assert.AreEqual(stage, motion.stage, what);
                    RockCheck.Near(0.5f + (1.65f - 0.5f) * stage, motion.torque, 1e-6f, "torque, " + what);
                    RockCheck.Near(0.01f + (0.35f - 0.01f) * stage, motion.sideForce, 1e-6f, "side force, " + what);
                }
            }
        }

        [Test]
        public void InsideTheDeadBandStagesStillFadeTheBaseSizes()
        {
            using (RockScene scene = new RockScene())
            {
                RockMotion motion = Thrown(scene, 0.05f);
                Advance(motion, 0.015f);
                RockCheck.Near(0.5f * 0.1f, motion.torque, 1e-6f, "Lerp(0.5, 0, 0.9)");
                RockCheck.Near(0.01f * 0.1f, motion.sideForce, 1e-6f, "Lerp(0.01, 0, 0.9)");
            }
            using (RockScene scene = new RockScene())
            {
                RockMotion motion = Thrown(scene, 0f);
                Advance(motion, 0.015f);
                Assert.AreEqual(0f, motion.stage, "no spin: no stage change");
                Assert.AreEqual(0f, motion.torque);
            }
        }

        [Test]
        public void AnAdvancingRockCurlsAwayFromItsSpinSide()
        {
            // spin, advance per step, side velocity after one physics step, sign of the turn about up
            object[,] cases = {
                { 1f, 0.04f, -0.35f * Step, 1 },
                { -1f, 0.04f, 0.35f * Step, -1 },
                { 0.5f, 0.04f, -0.35f * 0.5f * Step, 1 },
                { 1f, 0.005f, 0f, 0 },
                { 1f, -0.2f, 0f, 0 },
            };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                using (RockScene scene = new RockScene())
                {
                    float spin = (float)cases[row, 0];
                    float dx = (float)cases[row, 1];
                    RockMotion motion = Thrown(scene, spin);
                    Rigidbody body = motion.rockBody.rigidbody;
                    NativePhysics.Step(1);
                    body.angularVelocity = Vector3.zero;
                    Advance(motion, dx);
                    Assert.AreEqual(dx > 0.005f, motion.movingForward, "moving forward, row " + row);
                    NativePhysics.Step(1);
                    string what = "spin " + spin + ", advance " + dx;
                    RockCheck.Near((float)cases[row, 2], body.velocity.z, 1e-6f, "side velocity, " + what);
                    Assert.AreEqual((int)cases[row, 3], System.Math.Sign(body.angularVelocity.y), "turn, " + what);
                    Assert.AreEqual(new Vector3(dx, 0, 0), motion.lastPosition, "last position, " + what);
                }
            }
        }

        [Test]
        public void TheCurlEndsOnceTheRockStopsAdvancingAfterThreeSeconds()
        {
            using (RockScene scene = new RockScene())
            {
                RockMotion motion = Thrown(scene, 1f);
                Advance(motion, 0f);
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(motion != null, "a still rock keeps its curl during the first 3 s");

                RockScene.Advance(3.1);
                Advance(motion, 0.04f);
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(motion != null, "an advancing rock keeps it later");

                Advance(motion, 0.004f);
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(motion == null, "removed once it stops advancing");
            }
        }

        [Test]
        public void StopMotionAndACollisionRemoveTheCurl()
        {
            using (RockScene scene = new RockScene())
            {
                RockMotion motion = Thrown(scene, 1f);
                motion.SendMessage("StopMotion", -0.4f);
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(motion == null, "StopMotion");
            }
            using (RockScene scene = new RockScene())
            {
                RockMotion motion = Thrown(scene, 1f);
                Rigidbody other = scene.Body("guard", new Vector3(3, 0, 0), 1);
                other.velocity = new Vector3(-5, 0, 0);
                for (int step = 0; step < 40 && motion != null; ++step)
                {
                    NativePhysics.Step(1);
                    NativeClock.RunDelayedCalls();
                }
                Assert.IsTrue(motion == null, "the rock was hit");
            }
        }
    }
}
