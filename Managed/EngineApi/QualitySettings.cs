namespace TavikEngine
{
    // The quality levels, from the fastest to the finest.
    public enum QualityLevel
    {
        Fastest = 0,
        Fast = 1,
        Simple = 2,
        Good = 3,
        Beautiful = 4,
        Fantastic = 5,
    }

    // The current quality level and the values of that level.
    public sealed partial class QualitySettings : Object
    {
        public static void IncreaseLevel() { INTERNAL_CALL_IncreaseLevel(); }
        public static void DecreaseLevel() { INTERNAL_CALL_DecreaseLevel(); }
    }
}
