using System;
using TavikEngine;
using TavikTests;

namespace TextureTests
{
    // Shared checks of the texture tests.
    public static class TextureCheck
    {
        // Pixels pass through bytes: a channel may be off by less than half a byte step.
        public const float ByteTolerance = 0.5F / 255.0F;

        public static void AreClose(Color expected, Color actual, string what)
        {
            if (Math.Abs(expected.r - actual.r) > ByteTolerance || Math.Abs(expected.g - actual.g) > ByteTolerance ||
                Math.Abs(expected.b - actual.b) > ByteTolerance || Math.Abs(expected.a - actual.a) > ByteTolerance)
                throw new AssertionException(string.Format("{0}: expected <{1}> but was <{2}>", what, expected, actual));
        }

        // A colour whose channels are whole byte steps, so that it reads back exactly.
        public static Color Bytes(int r, int g, int b, int a)
        {
            return new Color(r / 255.0F, g / 255.0F, b / 255.0F, a / 255.0F);
        }

        public static Color[] Filled(int count, Color color)
        {
            Color[] colors = new Color[count];
            for (int i = 0; i < count; ++i)
                colors[i] = color;
            return colors;
        }

        // Fails unless the reports logged since the last check hold the message; forgets them.
        public static void Logged(string message, string what)
        {
            string reports = NativeLog.TakeReports();
            if (reports.IndexOf(message, StringComparison.Ordinal) < 0)
                throw new AssertionException(string.Format("{0}: expected the report \"{1}\" but the log held <{2}>",
                                                           what, message, reports));
        }

        public static void NothingLogged(string what)
        {
            string reports = NativeLog.TakeReports();
            if (reports.Length != 0)
                throw new AssertionException(string.Format("{0}: expected no report but the log held <{1}>", what,
                                                           reports));
        }
    }
}
