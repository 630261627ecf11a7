using System.Runtime.CompilerServices;

namespace TavikTests
{
    // The fingers scripts read this frame, placed by hand in script coordinates (pixels, origin at the
    // bottom left); a finger's id is its slot (0-15).
    public static class NativeTouches
    {
        // Puts the finger on the screen in that phase (0 began, 1 moved, 2 stationary, 3 ended,
        // 4 cancelled); false for an id without a slot.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool Set(int fingerId, int phase, float x, float y);

        // No finger on the screen.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void Clear();
    }

    // User tags, which a level would bring with its tag manager.
    public static class NativeTags
    {
        // The tag's number; a new name becomes the next user tag.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int Register(string name);
    }
}
