using System;
using TavikEngine;
using TavikTests;

namespace MathTests
{
    class MathfTests
    {
        [Test]
        static void RoundingFunctionsFollowTheirBoundaryRules()
        {
            Check.Exactly(3f, Mathf.Ceil(2f), "Ceil(2)");
            Check.Exactly(3f, Mathf.Ceil(2.1f), "Ceil(2.1)");
            Assert.AreEqual(0, Mathf.CeilToInt(-1f), "CeilToInt(-1)");
            Assert.AreEqual(-1, Mathf.CeilToInt(-1.5f), "CeilToInt(-1.5)");
            Check.Exactly(2f, Mathf.Round(2.5f), "Round(2.5)");
            Check.Exactly(4f, Mathf.Round(3.5f), "Round(3.5)");
            Check.Exactly(-2f, Mathf.Round(-2.5f), "Round(-2.5)");
            Assert.AreEqual(0, Mathf.RoundToInt(-0.5f), "RoundToInt(-0.5)");
            Assert.AreEqual(-2, Mathf.FloorToInt(-1.5f), "FloorToInt(-1.5)");
        }

        [Test]
        static void InterpolationAndWrappingMatchTheWorkedValues()
        {
            object[][] cases =
            {
                new object[] { "Lerp(0,10,1.5)", Mathf.Lerp(0f, 10f, 1.5f), 10f },
                new object[] { "Lerp(0,10,-1)", Mathf.Lerp(0f, 10f, -1f), 0f },
                new object[] { "LerpAngle(350,10,0.5)", Mathf.LerpAngle(350f, 10f, 0.5f), 360f },
                new object[] { "DeltaAngle(10,350)", Mathf.DeltaAngle(10f, 350f), -20f },
                new object[] { "DeltaAngle(0,180)", Mathf.DeltaAngle(0f, 180f), 180f },
                new object[] { "DeltaAngle(0,540)", Mathf.DeltaAngle(0f, 540f), 180f },
                new object[] { "Repeat(-1,360)", Mathf.Repeat(-1f, 360f), 359f },
                new object[] { "PingPong(3,2)", Mathf.PingPong(3f, 2f), 1f },
                new object[] { "PingPong(5,2)", Mathf.PingPong(5f, 2f), 1f },
                new object[] { "InverseLerp(10,20,15)", Mathf.InverseLerp(10f, 20f, 15f), 0.5f },
                new object[] { "InverseLerp(20,10,15)", Mathf.InverseLerp(20f, 10f, 15f), 0.5f },
                new object[] { "InverseLerp(5,5,5)", Mathf.InverseLerp(5f, 5f, 5f), 0f },
                new object[] { "InverseLerp(10,20,30)", Mathf.InverseLerp(10f, 20f, 30f), 1f },
                new object[] { "SmoothStep(0,1,0.5)", Mathf.SmoothStep(0f, 1f, 0.5f), 0.5f },
                new object[] { "SmoothStep(0,1,0.25)", Mathf.SmoothStep(0f, 1f, 0.25f), 0.15625f },
                new object[] { "Gamma(-0.5,1,2)", Mathf.Gamma(-0.5f, 1f, 2f), -0.25f },
                new object[] { "Gamma(3,1,2)", Mathf.Gamma(3f, 1f, 2f), 3f },
                new object[] { "Min(NaN,1)", Mathf.Min(float.NaN, 1f), 1f },
                new object[] { "Min(1,NaN)", Mathf.Min(1f, float.NaN), float.NaN },
                new object[] { "Max(NaN,1)", Mathf.Max(float.NaN, 1f), 1f },
                new object[] { "Clamp01(NaN)", Mathf.Clamp01(float.NaN), float.NaN },
                new object[] { "Sign(-0)", Mathf.Sign(-0f), 1f },
                new object[] { "Sign(NaN)", Mathf.Sign(float.NaN), -1f },
                new object[] { "Abs(-0)", Mathf.Abs(-0f), -0f },
                new object[] { "Repeat(1,0)", Mathf.Repeat(1f, 0f), float.NaN },
            };
            foreach (object[] row in cases)
                Check.Exactly((float)row[2], (float)row[1], (string)row[0]);
        }

        [Test]
        static void ApproximatelyIsTrueOnlyForEqualFloats()
        {
            Assert.IsFalse(Mathf.Approximately(1f, 1f + 1.1920929e-7f), "1 and 1 + 2^-23");
            Assert.IsTrue(Mathf.Approximately(0f, -0f), "0 and -0");
            Assert.IsFalse(Mathf.Approximately(float.PositiveInfinity, float.PositiveInfinity), "infinities");
            Assert.IsFalse(Mathf.Approximately(float.NaN, float.NaN), "NaN");
        }

        [Test]
        static void IntAbsOfTheMostNegativeIntThrows()
        {
            Assert.Throws<OverflowException>(() => Mathf.Abs(int.MinValue));
        }

        [Test]
        static void SmoothDampFollowsTheWorkedSamples()
        {
            float velocity = 0f;
            float output = Mathf.SmoothDamp(0f, 100f, ref velocity, 1f, 1f, 0.1f);
            Check.Near(0.0172634f, output, 1e-6f, "clamped output");
            Check.Near(0.327579f, velocity, 1e-5f, "clamped velocity");

            velocity = 0f;
            output = Mathf.SmoothDamp(0f, 10f, ref velocity, 0.3f, float.PositiveInfinity, 1f);
            Check.Near(9.22268f, output, 1e-4f, "unclamped output");
            Check.Near(4.5062f, velocity, 1e-3f, "unclamped velocity");
        }

        [Test]
        static void SmoothDampWithSmoothTimeZeroUsesTheMinimum()
        {
            float zeroVelocity = 1f, minimumVelocity = 1f;
            float zero = Mathf.SmoothDamp(0f, 5f, ref zeroVelocity, 0f, float.PositiveInfinity, 0.00001f);
            float minimum = Mathf.SmoothDamp(0f, 5f, ref minimumVelocity, 0.0001f, float.PositiveInfinity, 0.00001f);
            Check.Exactly(minimum, zero, "output");
            Check.Exactly(minimumVelocity, zeroVelocity, "velocity");
        }

        [Test]
        static void SmoothDampWithoutATimeStepNeverMakesANaNVelocity()
        {
            float velocity = -3f;
            Check.Exactly(4f, Mathf.SmoothDamp(4f, 4f, ref velocity, 0.3f, float.PositiveInfinity, 0f), "at target");
            Check.Exactly(0f, velocity, "velocity at the target");

            // Away from the target nothing moves without a time step and the velocity is kept.
            velocity = -3f;
            Check.Exactly(4f, Mathf.SmoothDamp(4f, 5f, ref velocity, 0.3f, float.PositiveInfinity, 0f), "off target");
            Check.Exactly(-3f, velocity, "velocity off the target");

            // With a time step the velocity at the target is 0 / deltaTime.
            velocity = 0f;
            Mathf.SmoothDamp(4f, 4f, ref velocity, 0.3f, float.PositiveInfinity, 0.5f);
            Check.Exactly(0f, velocity, "velocity with a time step");
        }

        [Test]
        static void SmoothDampAngleTakesTheShortWay()
        {
            float angleVelocity = 0f, plainVelocity = 0f;
            float angle = Mathf.SmoothDampAngle(350f, 10f, ref angleVelocity, 0.3f, float.PositiveInfinity, 0.1f);
            float plain = Mathf.SmoothDamp(350f, 370f, ref plainVelocity, 0.3f, float.PositiveInfinity, 0.1f);
            Check.Exactly(plain, angle, "output");
            Check.Exactly(plainVelocity, angleVelocity, "velocity");
        }

        [Test]
        static void ClosestPowerOfTwoPicksTheLargerAtATie()
        {
            int[,] cases =
            {
                { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 4 }, { 5, 4 }, { 6, 8 }, { 12, 16 }, { 1000, 1024 }, { -7, 0 },
                { 1610612735, 1073741824 }, { 1610612736, 1073741824 }, { int.MaxValue, 1073741824 },
                { int.MinValue, 0 }, { -1, 0 },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
                Assert.AreEqual(cases[i, 1], Mathf.ClosestPowerOfTwo(cases[i, 0]), "ClosestPowerOfTwo(" + cases[i, 0] + ")");
        }

        [Test]
        static void PerlinNoiseIsSymmetricInEachCoordinate()
        {
            float[] xs = { 0.3f, 1.7f, 12.25f };
            foreach (float x in xs)
            {
                float noise = Mathf.PerlinNoise(x, 0.6f);
                Check.Exactly(noise, Mathf.PerlinNoise(-x, 0.6f), "-x at " + x);
                Check.Exactly(noise, Mathf.PerlinNoise(x, -0.6f), "-y at " + x);
            }
        }

        [Test]
        static void LogToABaseReturnsPositiveZero()
        {
            // ln 1 / ln 0.5 is -0 in double.
            Assert.AreEqual(0, BitConverter.ToInt32(BitConverter.GetBytes(Mathf.Log(1f, 0.5f)), 0), "Log(1, 0.5) bits");
            Check.Near(3f, Mathf.Log(8f, 2f), 1e-6f, "Log(8, 2)");
        }
    }
}
