using System.Runtime.CompilerServices;

namespace TavikTests
{
    // Scene objects made and destroyed by the test host, for tests that need engine objects before a
    // script could create them itself.
    public static class NativeScene
    {
        // A new active game object with only a transform; returns the transform's wrapper.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern TavikEngine.Transform CreateTransform(string name);

        // Destroys the game object of the transform (with its components) at once.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void DestroyGameObjectOf(TavikEngine.Transform transform);

        // The flag byte of the object's native object (dirty bits 0 and 1); 0 without one.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern byte FlagByte(TavikEngine.Object obj);

        // Clears the load-state bits (1 and 2) of the flag byte; a new object is dirty from birth.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void ClearLoadState(TavikEngine.Object obj);

        // The line's points, x, y and z each; empty for anything but a live line renderer.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern float[] LinePositions(TavikEngine.LineRenderer line);

        // Advances the component's playing states, fades and queue to `now` (seconds of game time).
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void UpdateAnimation(TavikEngine.Animation animation, double now);
    }
}

namespace TavikTests
{
    // Reference-counted native records of the host, each with its engine reference held for the rest
    // of the run, and the script handles on them.
    public static class NativeRecords
    {
        // A handle on a new record.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern TavikEngine.RefCounted NewHandle();

        // A second handle on the record of the given one.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern TavikEngine.RefCounted AnotherHandle(TavikEngine.RefCounted handle);

        // The record's count of script handles; -1 for a handle without a record.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int ScriptReferences(TavikEngine.RefCounted handle);

        // Carries out the releases that finalised handles queued, as the main thread does each frame.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void RunQueuedReleases();
    }
}
