using System;
using TavikEngine;
using TavikTests;

namespace PhysicsTests
{
    public static class PhysicsCheck
    {
        public static void Near(Vector3 expected, Vector3 actual, string what)
        {
            const float tolerance = 1e-5f;
            if (Math.Abs(expected.x - actual.x) > tolerance || Math.Abs(expected.y - actual.y) > tolerance ||
                Math.Abs(expected.z - actual.z) > tolerance)
                Assert.AreEqual(expected, actual, what);
        }
    }
}
