using System;
using TavikEngine;
using TavikTests;

namespace MathTests
{
    // Exact and near comparisons of floats and math values with readable failure messages.
    static class Check
    {
        public static void Exactly(float expected, float actual, string what)
        {
            if (!expected.Equals(actual))
                throw new AssertionException(string.Format("{0}: expected {1:R} but was {2:R}", what, expected, actual));
        }

        public static void Near(float expected, float actual, float tolerance, string what)
        {
            if (!(Math.Abs((double)expected - actual) <= tolerance))
                throw new AssertionException(string.Format("{0}: expected {1:R} within {2} but was {3:R}", what,
                                                           expected, tolerance, actual));
        }

        public static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            for (int i = 0; i < 3; ++i)
                Near(expected[i], actual[i], tolerance, what + "[" + i + "]");
        }

        public static void Near(Quaternion expected, Quaternion actual, float tolerance, string what)
        {
            for (int i = 0; i < 4; ++i)
                Near(expected[i], actual[i], tolerance, what + "[" + i + "]");
        }

        public static void Exactly(Vector3 expected, Vector3 actual, string what)
        {
            for (int i = 0; i < 3; ++i)
                Exactly(expected[i], actual[i], what + "[" + i + "]");
        }
    }
}
