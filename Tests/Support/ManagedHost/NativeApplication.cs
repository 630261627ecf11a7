using System.Runtime.CompilerServices;

namespace TavikTests
{
    // What Application's calls leave in the engine where no script can see it.
    public static class NativeApplication
    {
        // The screenshot a script queued (empty when none), and forgets it.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern string TakePendingScreenshot();

        // The input manager's quit-request flag.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool QuitRequested();

        // Stops (false) or resumes (true) play, as Application.isPlaying reports it; the player always plays.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SetPlaying(bool playing);

        // Whether the object is among those kept across level loads.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool IsKeptOnLoad(TavikEngine.Object target);
    }
}
