using System;
using System.Collections.Generic;
using TavikEngine;
using TavikTests;
using Random = TavikEngine.Random;

namespace EngineApiTests
{
    // Random draws from the engine's one generator: seed = seed * 214013 + 2531011, 15 bits a draw.
    public class RandomTests
    {
        // The float a draw is scaled by: 1/32767, bit pattern 0x38000100.
        const float DrawScale = 1f / 32767f;

        // The multiplicative inverse modulo 2^32 of an odd number.
        static uint InverseModulo32(uint a)
        {
            uint inverse = a;
            for (int i = 0; i < 5; ++i)
                inverse = unchecked(inverse * (2u - a * inverse));
            return inverse;
        }

        // The seed whose next step lands on the given state.
        static int SeedBefore(uint state)
        {
            return unchecked((int)((state - 2531011u) * InverseModulo32(214013u)));
        }

        static void CollectInts(int min, int max, int draws, HashSet<int> seen)
        {
            for (int i = 0; i < draws; ++i)
                seen.Add(Random.Range(min, max));
        }

        [Test]
        public void SeedZeroThenValueGivesThirtyEightDrawScales()
        {
            Assert.AreEqual(0x38000100, BitConverter.ToInt32(BitConverter.GetBytes(DrawScale), 0), "scale");
            Random.seed = 0;
            Assert.AreEqual((float)(38.0 * DrawScale), Random.value, "first value");
            Assert.AreEqual(2531011, Random.seed, "one step from 0");
        }

        [Test]
        public void EqualIntegerBoundsReturnTheBoundWithoutAStep()
        {
            Random.seed = 1234;
            Assert.AreEqual(3, Random.Range(3, 3), "Range(3, 3)");
            Assert.AreEqual(1234, Random.seed, "the seed is left alone");
            Assert.AreEqual(-7, Random.RandomRange(-7, -7), "RandomRange(-7, -7)");
            Assert.AreEqual(1234, Random.seed, "the seed is left alone");
        }

        [Test]
        public void EqualFloatBoundsReturnTheBound()
        {
            Random.seed = 4321;
            for (int i = 0; i < 500; ++i)
                Assert.AreEqual(0.1f, Random.Range(0.1f, 0.1f), "Range(0.1, 0.1)");
            Random.seed = 0;
            Random.Range(0.1f, 0.1f);
            Assert.AreEqual(2531011, Random.seed, "one step all the same");
        }

        [Test]
        public void IntegerRangesFollowTheOrderOfTheirBounds()
        {
            Random.seed = 99;
            int[,] cases = { { 0, 1 }, { 0, 3 }, { 5, 2 }, { -1, 2 } };
            int[][] allowed = { new[] { 0 }, new[] { 0, 1, 2 }, new[] { 3, 4, 5 }, new[] { -1, 0, 1 } };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                HashSet<int> seen = new HashSet<int>();
                CollectInts(cases[i, 0], cases[i, 1], 300, seen);
                string what = string.Format("Range({0}, {1})", cases[i, 0], cases[i, 1]);
                Assert.IsTrue(seen.SetEquals(allowed[i]), what + " gave " + string.Join(" ", seen));
            }
        }

        [Test]
        public void FloatRangeReachesBothBounds()
        {
            Random.seed = SeedBefore(0x0000FFFFu);
            Assert.AreEqual(1f, Random.Range(0f, 1f), "a draw of 0 gives max");
            Random.seed = SeedBefore(0x7FFF0000u);
            Assert.AreEqual(0f, Random.Range(0f, 1f), "a draw of 1 gives min");
            Random.seed = SeedBefore(0x7FFF0000u);
            Assert.AreEqual(1f, Random.value, "value includes 1");
            Random.seed = 5;
            for (int i = 0; i < 200; ++i)
            {
                float r = Random.RandomRange(3f, -1f);
                Assert.IsTrue(r >= -1f && r <= 3f, "Range(3, -1) gave " + r);
            }
        }

        [Test]
        public void ASeedRepeatsItsSequence()
        {
            Random.seed = 777;
            float value = Random.value;
            float range = Random.Range(-2f, 2f);
            int whole = Random.Range(0, 100);
            Vector3 inside = Random.insideUnitSphere;
            Vector3 on = Random.onUnitSphere;
            Vector2 circle = Random.insideUnitCircle;
            Quaternion rotation = Random.rotation;
            int after = Random.seed;

            Random.seed = 777;
            Assert.AreEqual(value, Random.value, "value");
            Assert.AreEqual(range, Random.Range(-2f, 2f), "float Range");
            Assert.AreEqual(whole, Random.Range(0, 100), "int Range");
            Assert.AreEqual(inside, Random.insideUnitSphere, "insideUnitSphere");
            Assert.AreEqual(on, Random.onUnitSphere, "onUnitSphere");
            Assert.AreEqual(circle, Random.insideUnitCircle, "insideUnitCircle");
            Assert.AreEqual(rotation, Random.rotation, "rotation");
            Assert.AreEqual(after, Random.seed, "seed after the sequence");
        }

        [Test]
        public void PointsAndRotationsKeepToTheirShapes()
        {
            Random.seed = 31337;
            for (int i = 0; i < 200; ++i)
            {
                float onSphere = Random.onUnitSphere.magnitude;
                Assert.IsTrue(Math.Abs(onSphere - 1f) < 1e-5f, "onUnitSphere length " + onSphere);
                float inside = Random.insideUnitSphere.magnitude;
                Assert.IsTrue(inside <= 1f + 1e-6f, "insideUnitSphere length " + inside);
                float circle = Random.insideUnitCircle.magnitude;
                Assert.IsTrue(circle <= 1f + 1e-6f, "insideUnitCircle length " + circle);
                Quaternion q = Random.rotation;
                float length = (float)Math.Sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                Assert.IsTrue(Math.Abs(length - 1f) < 1e-5f && q.w >= 0f, "rotation " + q);
            }
        }
    }
}
