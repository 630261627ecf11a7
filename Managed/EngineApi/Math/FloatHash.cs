using System;

namespace TavikEngine
{
    static class FloatHash
    {
        // The float's bit pattern read as an int, so 0 and -0 hash differently.
        public static int Of(float value)
        {
            return BitConverter.ToInt32(BitConverter.GetBytes(value), 0);
        }

        public const string IndexMessage = "Invalid index!";
    }
}
