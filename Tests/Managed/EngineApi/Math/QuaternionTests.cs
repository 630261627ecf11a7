using System;
using TavikEngine;
using TavikTests;

namespace MathTests
{
    class QuaternionTests
    {
        static readonly Quaternion QuarterTurnZ = new Quaternion(0f, 0f, 0.70710677f, 0.70710677f);

        [Test]
        static void RotatesVectorsAndComposes()
        {
            Vector3 v = new Vector3(1.5f, -2f, 3f);
            Check.Exactly(v, Quaternion.identity * v, "identity rotation");
            Check.Near(Vector3.up, QuarterTurnZ * Vector3.right, 1e-6f, "quarter turn");
            Quaternion q = new Quaternion(0.1f, 0.2f, 0.3f, 0.9f);
            Assert.IsTrue(q.Equals(Quaternion.identity * q), "identity product");
            Quaternion half = QuarterTurnZ * QuarterTurnZ;
            Check.Near(new Quaternion(0f, 0f, 1f, 0f), half, 1e-6f, "two quarter turns");
        }

        [Test]
        static void EqualityLooksOnlyAtTheDotProduct()
        {
            Quaternion q = new Quaternion(0f, 0.6f, 0f, 0.8f);
            Quaternion negated = new Quaternion(-q.x, -q.y, -q.z, -q.w);
            Assert.IsFalse(q == negated, "q == -q");
            Assert.IsTrue(q != negated, "q != -q");
            Check.Exactly(0f, Quaternion.Angle(q, negated), "Angle(q, -q)");
            Assert.IsTrue(new Quaternion(0f, 0f, 0f, 2f) == Quaternion.identity, "(0,0,0,2) == identity");
            Quaternion nan = new Quaternion(float.NaN, 0f, 0f, 1f);
            Assert.IsFalse(nan == Quaternion.identity, "NaN ==");
            Assert.IsFalse(nan != Quaternion.identity, "NaN !=");
            Check.Near(90f, Quaternion.Angle(Quaternion.identity, QuarterTurnZ), 1e-4f, "Angle 90");
        }

        [Test]
        static void EulerFormsAgreeInDegreesAndRadians()
        {
            Assert.IsTrue(Quaternion.Euler(0f, 0f, 0f).Equals(Quaternion.identity), "Euler zero");
            Assert.IsTrue(Quaternion.EulerRotation(0f, 0f, 0f).Equals(Quaternion.identity), "EulerRotation zero");
            Check.Near(Quaternion.EulerRotation(1.5707963f, 0f, 0f), Quaternion.Euler(90f, 0f, 0f), 1e-6f, "90 degrees");
            Quaternion q = Quaternion.identity;
            q.eulerAngles = new Vector3(0f, 0f, 90f);
            Check.Near(QuarterTurnZ, q, 1e-6f, "set eulerAngles");
            Check.Near(new Vector3(0f, 0f, 90f), q.eulerAngles, 1e-4f, "get eulerAngles");
        }

        [Test]
        static void AxisAngleConversions()
        {
            Check.Near(QuarterTurnZ, Quaternion.AngleAxis(90f, new Vector3(0f, 0f, 2f)), 1e-6f, "axis length ignored");
            Assert.IsTrue(Quaternion.AngleAxis(90f, Vector3.zero).Equals(Quaternion.identity), "zero axis");
            Check.Near(QuarterTurnZ, Quaternion.AxisAngle(Vector3.forward, 1.5707963f), 1e-6f, "radians");
            float angle;
            Vector3 axis;
            Quaternion.identity.ToAngleAxis(out angle, out axis);
            Check.Exactly(0f, angle, "identity angle");
            Check.Exactly(Vector3.right, axis, "identity axis");
            QuarterTurnZ.ToAngleAxis(out angle, out axis);
            Check.Near(90f, angle, 1e-4f, "quarter turn angle");
            Check.Near(Vector3.forward, axis, 1e-6f, "quarter turn axis");
            // A w that normalises a rounding step past 1 stays a zero angle instead of NaN.
            new Quaternion(0f, 0f, 1e-8f, 1f).ToAxisAngle(out axis, out angle);
            Assert.IsFalse(float.IsNaN(angle), "angle not NaN");
        }

        [Test]
        static void NativeRotationCallsAnswer()
        {
            Check.Near(QuarterTurnZ, Quaternion.FromToRotation(Vector3.right, Vector3.up), 1e-6f, "FromToRotation");
            Quaternion look = Quaternion.LookRotation(Vector3.up, Vector3.up);
            Check.Near(Vector3.up, look * Vector3.forward, 1e-6f, "look along up");
            Assert.IsTrue(Quaternion.LookRotation(Vector3.zero).Equals(Quaternion.identity), "zero forward");
            Check.Near(Quaternion.Slerp(Quaternion.identity, QuarterTurnZ, 1f),
                       Quaternion.Slerp(Quaternion.identity, QuarterTurnZ, 1.5f), 0f, "Slerp clamps");
            Check.Near(Quaternion.Lerp(Quaternion.identity, QuarterTurnZ, 0f),
                       Quaternion.Lerp(Quaternion.identity, QuarterTurnZ, -0.2f), 0f, "Lerp clamps");
            Quaternion inverse = Quaternion.Inverse(new Quaternion(0f, 0f, 0f, 2f));
            Assert.IsTrue(inverse.Equals(new Quaternion(-0f, -0f, -0f, 2f)), "conjugate, not divided");
            Assert.AreEqual(unchecked((int)0x80000000), BitConverter.ToInt32(BitConverter.GetBytes(inverse.x), 0), "-0 x");
        }
    }
}
