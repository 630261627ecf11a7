using System;
using TavikEngine;
using TavikTests;

namespace DrawingTests
{
    // Near comparisons of the matrices, planes and pixels the drawing tests read back.
    static class DrawingCheck
    {
        public static void Near(float expected, float actual, float tolerance, string what)
        {
            if (!(Math.Abs((double)expected - actual) <= tolerance))
                throw new AssertionException(string.Format("{0}: expected {1:R} within {2} but was {3:R}", what,
                                                           expected, tolerance, actual));
        }

        public static void Near(Matrix4x4 expected, Matrix4x4 actual, string what)
        {
            for (int i = 0; i < 16; ++i)
                Near(expected[i], actual[i], 1e-5f, what + "[" + i + "]");
        }

        public static void Near(Plane expected, Plane actual, string what)
        {
            for (int i = 0; i < 3; ++i)
                Near(expected.normal[i], actual.normal[i], 1e-5f, what + ".normal[" + i + "]");
            Near(expected.distance, actual.distance, 1e-5f * Math.Max(1f, Math.Abs(expected.distance)), what + ".distance");
        }

        // The surface is RGB565: 5 or 6 bits a channel.
        public static void Near(Color32 expected, Color32 actual, string what)
        {
            Near(expected.r, actual.r, 9, what + ".r");
            Near(expected.g, actual.g, 9, what + ".g");
            Near(expected.b, actual.b, 9, what + ".b");
        }

        public static Matrix4x4 ProjectionMatrix()
        {
            Matrix4x4 projection;
            NativeDevice.GetProjectionMatrix(out projection);
            return projection;
        }

        public static void OpenDevice()
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
        }
    }
}
