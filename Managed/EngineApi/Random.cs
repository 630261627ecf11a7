namespace TavikEngine
{
    // The scripts' random numbers, all drawn from the engine's one generator: a fixed seed gives a
    // fixed sequence.
    public sealed partial class Random
    {
        // Uniform in [min, max], both ends included; the bounds may come in either order.
        public static float Range(float min, float max)
        {
            return INTERNAL_CALL_Range(min, max);
        }

        // min ≤ r < max; min when the two are equal; max < r ≤ min when min is greater.
        public static int Range(int min, int max)
        {
            return RandomRangeInt(min, max);
        }

        private static int RandomRangeInt(int min, int max)
        {
            return INTERNAL_CALL_RandomRangeInt(min, max);
        }

        private static void GetRandomUnitCircle(out Vector2 output)
        {
            INTERNAL_CALL_GetRandomUnitCircle(out output);
        }

        // A point in the unit disc.
        public static Vector2 insideUnitCircle
        {
            get
            {
                Vector2 result;
                GetRandomUnitCircle(out result);
                return result;
            }
        }

        public static float RandomRange(float min, float max)
        {
            return Range(min, max);
        }

        public static int RandomRange(int min, int max)
        {
            return Range(min, max);
        }
    }
}
