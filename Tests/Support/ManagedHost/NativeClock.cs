using System.Runtime.CompilerServices;

namespace TavikTests
{
    // The test host's time manager, driven by a clock that moves only when a test moves it.
    public static class NativeClock
    {
        // Moves the real clock on; game time follows at the next frame.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void AdvanceRealTime(double seconds);

        // One frame of the player loop's time update.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void NextFrame();

        // One fixed step if one is due (the active clock is then the fixed one).
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool StepFixedTime();

        // Back to the state after start-up: time 0, frame 0, the stored scale and fixed step.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void ResetTime();

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void FinishLoadingLevel();

        // The player loop's Update pass over the scripts, each one's Start first if it has not run.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void UpdateBehaviours();

        // The pass of delayed calls that follows Update (delayed destruction among them).
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void RunDelayedCalls();
    }
}
