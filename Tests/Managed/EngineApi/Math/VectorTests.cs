using System;
using TavikEngine;
using TavikTests;

namespace MathTests
{
    class VectorTests
    {
        [Test]
        static void EqualityUsesTheSquaredDistanceThreshold()
        {
            Assert.IsTrue(Vector3.zero == new Vector3(0.000009f, 0f, 0f), "8.1e-11 apart");
            Assert.IsFalse(Vector3.zero == new Vector3(0.00001f, 0f, 0f), "exactly the threshold apart");
            Assert.IsTrue(Vector3.zero != new Vector3(0.00001f, 0f, 0f), "!= at the threshold");
            Assert.IsTrue(Vector2.zero == new Vector2(0.000009f, 0f), "Vector2 8.1e-11 apart");
            Assert.IsFalse(Vector2.zero == new Vector2(0.00001f, 0f), "Vector2 at the threshold");
            Vector3 nan = new Vector3(float.NaN, 0f, 0f);
            Assert.IsFalse(nan == Vector3.zero, "NaN ==");
            Assert.IsFalse(nan != Vector3.zero, "NaN !=");
            Vector3 copy = nan;
            Assert.IsFalse(nan == copy, "NaN == itself");
            Vector4 v4 = new Vector4(1f, 2f, 3f, 4f);
            Assert.IsTrue(v4 == new Vector4(1f, 2f, 3f, 4.000001f), "Vector4 close");
            Assert.IsFalse(v4 == new Vector4(1f, 2f, 3f, 4.0001f), "Vector4 apart");
        }

        [Test]
        static void ZeroAndNegativeZeroAreEqualButHashDifferently()
        {
            Vector3 zero = new Vector3(0f, 0f, 0f);
            Vector3 negative = new Vector3(-0f, 0f, 0f);
            Assert.IsTrue(zero.Equals(negative), "Vector3 Equals");
            Assert.AreNotEqual(zero.GetHashCode(), negative.GetHashCode(), "Vector3 hash");
            Assert.IsTrue(new Vector2(0f, 0f).Equals(new Vector2(-0f, 0f)), "Vector2 Equals");
            Assert.AreNotEqual(new Vector2(0f, 0f).GetHashCode(), new Vector2(-0f, 0f).GetHashCode(), "Vector2 hash");
            Assert.AreNotEqual(Quaternion.identity.GetHashCode(), new Quaternion(-0f, 0f, 0f, 1f).GetHashCode(), "Quaternion hash");
            Vector3 nan = new Vector3(float.NaN, 1f, 2f);
            Assert.IsTrue(nan.Equals(nan), "NaN Equals a boxed copy");
            Assert.IsFalse(new Vector4(1f, 2f, 3f, 0f).Equals(new Vector3(1f, 2f, 3f)), "Vector4 Equals a Vector3");
        }

        [Test]
        static void HashCombinesTheBitPatterns()
        {
            // 1f is 0x3F800000, 2f 0x40000000, -2f 0xC0000000 (the right shift keeps the sign).
            Assert.AreEqual(0x3F800000 ^ (0x40000000 << 2) ^ (unchecked((int)0xC0000000) >> 2),
                            new Vector3(1f, 2f, -2f).GetHashCode(), "Vector3");
            Assert.AreEqual(0x3F800000 ^ (0x40000000 << 2), new Vector2(1f, 2f).GetHashCode(), "Vector2");
        }

        [Test]
        static void NormalizeTreatsLengthsUpTo1e5AsZero()
        {
            Check.Exactly(Vector3.zero, Vector3.Normalize(new Vector3(0.00001f, 0f, 0f)), "1e-5");
            Check.Exactly(new Vector3(1f, 0f, 0f), Vector3.Normalize(new Vector3(0.0001f, 0f, 0f)), "1e-4");
            Check.Exactly(Vector3.zero, new Vector3(float.NaN, 0f, 0f).normalized, "NaN");
            Vector3 v = new Vector3(0f, 3f, 4f);
            v.Normalize();
            Check.Exactly(new Vector3(0f, 0.6f, 0.8f), v, "instance");
            Vector4 v4 = Vector4.Normalize(new Vector4(0f, 0f, 3f, 4f));
            Check.Exactly(0.6f, v4.z, "Vector4 z");
            Check.Exactly(0.8f, v4.w, "Vector4 w");
            Assert.IsTrue(Vector4.Normalize(new Vector4(0.000005f, 0f, 0f, 0f)).Equals(Vector4.zero), "Vector4 tiny");
        }

        [Test]
        static void OperationsMatchTheWorkedValues()
        {
            Vector3 a = new Vector3(1f, 2f, 3f), b = new Vector3(-4f, 5f, 0.5f);
            Check.Exactly(b, Vector3.Lerp(a, b, 2f), "Lerp t=2");
            Check.Exactly(a, Vector3.Lerp(a, b, -1f), "Lerp t=-1");
            Check.Exactly(new Vector3(0f, 0f, 1f), Vector3.Cross(Vector3.right, Vector3.up), "Cross");
            Check.Exactly(new Vector3(1f, 1f, 0f), Vector3.Reflect(new Vector3(1f, -1f, 0f), Vector3.up), "Reflect");
            Check.Exactly(Vector3.zero, Vector3.Project(a, Vector3.zero), "Project onto zero");
            Check.Exactly(new Vector3(0f, 2f, 0f), Vector3.Project(a, new Vector3(0f, 5f, 0f)), "Project");
            Check.Exactly(new Vector3(1f, 0f, 3f), Vector3.Exclude(new Vector3(0f, 5f, 0f), a), "Exclude");
            Check.Exactly(90f, Vector3.Angle(Vector3.right, Vector3.up), "Angle 90");
            Check.Exactly(180f, Vector3.Angle(Vector3.right, Vector3.left), "Angle 180");
            Check.Exactly(90f, Vector3.Angle(Vector3.zero, Vector3.right), "Angle of zero");
            Check.Exactly(5f, Vector3.Distance(new Vector3(3f, 0f, 0f), new Vector3(0f, 4f, 0f)), "Distance");
            Check.Exactly(5f, Vector2.Distance(new Vector2(3f, 0f), new Vector2(0f, 4f)), "Vector2 Distance");
            Vector2 flat = new Vector3(1f, 2f, 3f);
            Check.Exactly(new Vector3(1f, 2f, 0f), flat, "Vector3 through Vector2");
            Vector4 wide = new Vector3(1f, 2f, 3f);
            Assert.IsTrue(wide.Equals(new Vector4(1f, 2f, 3f, 0f)), "Vector3 to Vector4");
            Check.Exactly(new Vector3(1f, 2f, 3f), new Vector4(1f, 2f, 3f, 4f), "Vector4 to Vector3");
            Assert.IsTrue(Vector4.Lerp(Vector4.zero, Vector4.one, 2f).Equals(Vector4.one), "Vector4 Lerp t=2");
        }

        [Test]
        static void ArithmeticRoundsOnceFromDouble()
        {
            // 16777216 + 1 + 1 summed in double and rounded once is 16777218; float steps would stay at 16777216.
            Vector3 big = new Vector3(16777216f, 1f, 1f);
            Check.Exactly(16777218f, Vector3.Dot(big, Vector3.one), "Dot");
            Check.Exactly(16777218f, Quaternion.Dot(new Quaternion(16777216f, 1f, 1f, 0f), new Quaternion(1f, 1f, 1f, 0f)), "Quaternion Dot");
        }

        [Test]
        static void IndexersRefuseOutOfRangeIndices()
        {
            Vector3 v = new Vector3(1f, 2f, 3f);
            Check.Exactly(3f, v[2], "Vector3[2]");
            v[1] = 7f;
            Check.Exactly(7f, v.y, "Vector3 set");
            Exception three = Assert.Throws<IndexOutOfRangeException>(() => { float f = v[3]; });
            Assert.Throws<IndexOutOfRangeException>(() => { float f = v[-1]; });
            Assert.Throws<IndexOutOfRangeException>(() => { Vector2 w = Vector2.zero; w[2] = 1f; });
            Assert.Throws<IndexOutOfRangeException>(() => { float f = Vector4.zero[4]; });
            Exception color = Assert.Throws<IndexOutOfRangeException>(() => { float f = Color.white[4]; });
            Assert.Throws<IndexOutOfRangeException>(() => { float f = Color.white[-1]; });
            Assert.Throws<IndexOutOfRangeException>(() => { float f = Quaternion.identity[4]; });
            Assert.AreEqual(three.Message, color.Message, "Vector3 and Color share the message");
        }

        [Test]
        static void NativeVectorCallsAnswer()
        {
            Check.Near(new Vector3(0f, 1f, 0f), Vector3.Slerp(Vector3.right, Vector3.up, 1.5f), 1e-6f, "Slerp past 1");
            Check.Near(Vector3.right, Vector3.Slerp(Vector3.right, Vector3.up, -0.2f), 1e-6f, "Slerp below 0");
            Vector3 normal = new Vector3(0f, 2f, 0f), tangent = new Vector3(1f, 1f, 0f);
            Vector3.OrthoNormalize(ref normal, ref tangent);
            Check.Near(Vector3.up, normal, 1e-6f, "normal");
            Check.Near(Vector3.right, tangent, 1e-6f, "tangent");
            Vector3 binormal = new Vector3(1f, 1f, 1f);
            Vector3.OrthoNormalize(ref normal, ref tangent, ref binormal);
            Check.Near(new Vector3(0f, 0f, 1f), binormal, 1e-6f, "binormal");
            Vector3 turned = Vector3.RotateTowards(Vector3.right, Vector3.up, 3.1415927f, 0f);
            Check.Near(Vector3.up, turned, 1e-6f, "RotateTowards");
        }
    }
}
