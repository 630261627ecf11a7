using System.Runtime.CompilerServices;

namespace TavikTests
{
    // What the game's scripts find in a level and on the device, set by a test.
    public static class NativeGameScene
    {
        // Registers the name as a user tag, as a level's tag manager would; a known name stays as it is.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void AddUserTag(string name);

        // Makes these fingers the current touches (phase: 0 began ... 3 ended), replacing all others;
        // positions in touch pixels, origin at the bottom left. Empty arrays lift every finger.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SetTouches(int[] phases, float[] xs, float[] ys);
    }
}
