using System;
using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    // Time reads the host's time manager, whose real clock moves only when a test moves it.
    public class TimeTests
    {
        const float Tolerance = 1e-6f;

        static void Near(float expected, float actual, string what)
        {
            if (!(Math.Abs(expected - actual) <= Tolerance))
                throw new AssertionException(string.Format("{0}: expected {1} but was {2}", what, expected, actual));
        }

        // Reset, then the two frames after a reset: time 0.02 and deltaTime 0.02 whatever the real clock did.
        static void StartClock()
        {
            NativeClock.ResetTime();
            NativeClock.NextFrame();
            NativeClock.NextFrame();
        }

        [Test]
        public void FramesAfterAResetThenFollowTheRealClock()
        {
            NativeClock.ResetTime();
            Assert.AreEqual(0, Time.frameCount, "frameCount after reset");
            Assert.AreEqual(0f, Time.time, "time after reset");
            NativeClock.NextFrame();
            Assert.AreEqual(1, Time.frameCount, "frameCount");
            Assert.AreEqual(1, Time.renderedFrameCount, "renderedFrameCount");
            Assert.AreEqual(0f, Time.time, "the first frame keeps time 0");
            NativeClock.AdvanceRealTime(0.5);
            NativeClock.NextFrame();
            Near(0.02f, Time.time, "the second frame steps 0.02");
            Near(0.02f, Time.deltaTime, "second deltaTime");
            Near(0.02f, Time.smoothDeltaTime, "the first smoothed value is the delta");

            NativeClock.AdvanceRealTime(0.05);
            NativeClock.NextFrame();
            Assert.AreEqual(3, Time.frameCount, "frameCount");
            Near(0.07f, Time.time, "time");
            Near(0.05f, Time.deltaTime, "deltaTime");
            Near(0.02f * 0.8f + 0.05f * 0.2f, Time.smoothDeltaTime, "smoothDeltaTime");
        }

        [Test]
        public void TimeStaysWithinAFrameWhileRealtimeAdvances()
        {
            StartClock();
            float time = Time.time;
            float realtime = Time.realtimeSinceStartup;
            NativeClock.AdvanceRealTime(0.25);
            Assert.AreEqual(time, Time.time, "time within the frame");
            Near(realtime + 0.25f, Time.realtimeSinceStartup, "realtimeSinceStartup");
        }

        [Test]
        public void LongFramesAreCappedAndTimeScaleScalesTheStep()
        {
            StartClock();
            NativeClock.AdvanceRealTime(2.0);
            NativeClock.NextFrame();
            Near(1f / 3f, Time.deltaTime, "a long frame counts a third of a second");

            StartClock();
            Time.timeScale = 0.5f;
            Assert.AreEqual(0.5f, Time.timeScale, "timeScale");
            NativeClock.AdvanceRealTime(0.1);
            NativeClock.NextFrame();
            Near(0.05f, Time.deltaTime, "half the real step");
        }

        [Test]
        public void TimeScaleRefusesOneHundredAndMore()
        {
            NativeClock.ResetTime();
            float[] refused = { 100f, 1000f, float.PositiveInfinity, float.NaN };
            foreach (float scale in refused)
            {
                Time.timeScale = 2f;
                Time.timeScale = scale;
                Assert.AreEqual(2f, Time.timeScale, "refused " + scale);
            }
            float[] accepted = { 0f, 0.25f, 99.9f };
            foreach (float scale in accepted)
            {
                Time.timeScale = scale;
                Assert.AreEqual(scale, Time.timeScale, "accepted " + scale);
            }
            NativeClock.ResetTime();
        }

        [Test]
        public void FixedDeltaTimeIsKeptWithinItsRange()
        {
            NativeClock.ResetTime();
            Assert.AreEqual(0.02f, Time.fixedDeltaTime, "default");
            float[,] cases = {
                { 0.05f, 0.05f },
                { 0f, 0.0001f },
                { -1f, 0.0001f },
                { 20f, 10f },
                { float.NaN, 0.02f },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                Time.fixedDeltaTime = cases[i, 0];
                Assert.AreEqual(cases[i, 1], Time.fixedDeltaTime, "set " + cases[i, 0]);
            }
            NativeClock.ResetTime();
        }

        [Test]
        public void FixedStepsReadTheFixedClock()
        {
            StartClock();
            NativeClock.AdvanceRealTime(0.05);
            NativeClock.NextFrame();
            float frameDelta = Time.deltaTime;
            int steps = 0;
            while (NativeClock.StepFixedTime())
            {
                Near(0.02f * steps, Time.fixedTime, "fixedTime of step " + steps);
                Assert.AreEqual(0.02f, Time.deltaTime, "deltaTime inside a fixed step");
                ++steps;
            }
            Assert.AreEqual(4, steps, "steps up to time 0.07");
            Assert.AreEqual(frameDelta, Time.deltaTime, "deltaTime after the fixed steps");
        }

        [Test]
        public void CaptureFramerateIsStoredAsItIsAndFixesTheStep()
        {
            StartClock();
            Time.captureFramerate = -5;
            Assert.AreEqual(-5, Time.captureFramerate, "a negative rate is stored");
            Time.captureFramerate = 10;
            NativeClock.AdvanceRealTime(1.0);
            NativeClock.NextFrame();
            Near(0.1f, Time.deltaTime, "one tenth of a second per frame");
            NativeClock.ResetTime();
            Assert.AreEqual(0, Time.captureFramerate, "reset");
        }

        [Test]
        public void TimeSinceLevelLoadStartsAtTheLoadWhileTimeKeepsCounting()
        {
            StartClock();
            NativeClock.AdvanceRealTime(0.1);
            NativeClock.NextFrame();
            NativeClock.FinishLoadingLevel();
            Near(0f, Time.timeSinceLevelLoad, "right after the load");
            NativeClock.AdvanceRealTime(0.05);
            NativeClock.NextFrame();
            Near(0.05f, Time.timeSinceLevelLoad, "one frame later");
            Near(0.17f, Time.time, "time");
        }

        [Test]
        public void ShortSmoothDampFormsUseDeltaTime()
        {
            StartClock();
            NativeClock.AdvanceRealTime(0.04);
            NativeClock.NextFrame();
            float deltaTime = Time.deltaTime;

            float velocity = 1.5f, expectedVelocity = 1.5f;
            float output = Mathf.SmoothDamp(2f, 10f, ref velocity, 0.3f, 4f);
            float expected = Mathf.SmoothDamp(2f, 10f, ref expectedVelocity, 0.3f, 4f, deltaTime);
            Assert.AreEqual(expected, output, "SmoothDamp with maxSpeed");
            Assert.AreEqual(expectedVelocity, velocity, "velocity with maxSpeed");

            velocity = expectedVelocity = -2f;
            output = Mathf.SmoothDamp(2f, 10f, ref velocity, 0.3f);
            expected = Mathf.SmoothDamp(2f, 10f, ref expectedVelocity, 0.3f, float.PositiveInfinity, deltaTime);
            Assert.AreEqual(expected, output, "SmoothDamp");
            Assert.AreEqual(expectedVelocity, velocity, "velocity");

            velocity = expectedVelocity = 0f;
            output = Mathf.SmoothDampAngle(350f, 10f, ref velocity, 0.2f, 50f);
            expected = Mathf.SmoothDampAngle(350f, 10f, ref expectedVelocity, 0.2f, 50f, deltaTime);
            Assert.AreEqual(expected, output, "SmoothDampAngle with maxSpeed");
            Assert.AreEqual(expectedVelocity, velocity, "angle velocity with maxSpeed");

            velocity = expectedVelocity = 0f;
            output = Mathf.SmoothDampAngle(350f, 10f, ref velocity, 0.2f);
            expected = Mathf.SmoothDampAngle(350f, 10f, ref expectedVelocity, 0.2f, float.PositiveInfinity, deltaTime);
            Assert.AreEqual(expected, output, "SmoothDampAngle");
            Assert.AreEqual(expectedVelocity, velocity, "angle velocity");
        }
    }
}
