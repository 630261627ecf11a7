using System;

namespace TavikScript.Lang
{
    // The language's global functions.
    public static class ScriptGlobals
    {
        public static int parseInt(string text)
        {
            return int.Parse(text);
        }

        // Truncated toward zero through a checked 64-bit conversion, then cut to its low 32 bits.
        public static int parseInt(float value)
        {
            return unchecked((int)checked((long)value));
        }

        public static int parseInt(int value)
        {
            return value;
        }

        public static float parseFloat(string text)
        {
            return float.Parse(text);
        }

        public static float parseFloat(float value)
        {
            return value;
        }

        public static float parseFloat(int value)
        {
            return value;
        }

        // The language keeps the name; nothing is evaluated.
        public static object eval(string code)
        {
            return null;
        }
    }
}
