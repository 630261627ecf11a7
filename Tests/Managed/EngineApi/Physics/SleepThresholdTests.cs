using System;
using TavikEngine;
using TavikTests;

namespace PhysicsTests
{
    // The world's sleep thresholds, each set through its binding and shown by a body of the world.
    public class SleepThresholdTests
    {
        // Runs three seconds of fixed steps of that length: longer than a body must stay slow to fall asleep.
        static void RunThreeSeconds(float step)
        {
            Time.fixedDeltaTime = step;
            NativePhysics.Step((int)Math.Ceiling(3.0 / step));
        }

        // Each row: a threshold set above and below a body's slow motion; the body falls asleep only under
        // the higher one, at a step of 0.02 s and at a shorter one.
        [Test]
        public void SleepThresholdsDecideWhetherASlowBodySleeps()
        {
            float savedStep = Time.fixedDeltaTime;
            float savedLinear = Physics.sleepVelocity;
            float savedAngular = Physics.sleepAngularVelocity;
            var rows = new[] {
                new { name = "sleepVelocity", set = (Action<float>)(v => Physics.sleepVelocity = v),
                      get = (Func<float>)(() => Physics.sleepVelocity),
                      start = (Action<Rigidbody>)(b => b.velocity = new Vector3(0.3f, 0, 0)) },
                new { name = "sleepAngularVelocity", set = (Action<float>)(v => Physics.sleepAngularVelocity = v),
                      get = (Func<float>)(() => Physics.sleepAngularVelocity),
                      start = (Action<Rigidbody>)(b => b.angularVelocity = new Vector3(0, 0.3f, 0)) },
            };
            try
            {
                foreach (float step in new[] { 0.02f, 0.0125f })
                    foreach (var row in rows)
                        foreach (float threshold in new[] { 0.6f, 0.1f })
                            using (SceneObjects scene = new SceneObjects())
                            {
                                Physics.sleepVelocity = savedLinear;
                                Physics.sleepAngularVelocity = savedAngular;
                                row.set(threshold);
                                string what = row.name + " " + threshold + " at " + step + " s";
                                Assert.IsTrue(Math.Abs(threshold - row.get()) < 1e-6f, what + " reads back " + row.get());
                                Rigidbody body = scene.Body("slow", new Vector3(0, 50, 0), 1);
                                row.start(body);
                                RunThreeSeconds(step);
                                Assert.AreEqual(threshold > 0.3f, body.IsSleeping(), what);
                            }
            }
            finally
            {
                Time.fixedDeltaTime = savedStep;
                Physics.sleepVelocity = savedLinear;
                Physics.sleepAngularVelocity = savedAngular;
            }
        }
    }
}
