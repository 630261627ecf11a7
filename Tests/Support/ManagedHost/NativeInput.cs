using System.Runtime.CompilerServices;

namespace TavikTests
{
    // The test host's input manager, fed by hand as the player feeds it from its devices.
    public static class NativeInput
    {
        // Presses or releases a key code as a device event would.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SetKey(int key, bool down);

        // The axes' update of a frame; they move by the time manager's deltaTime.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void ProcessInput();

        // The end of a frame: the keys' went-down and went-up sets and the typed text are cleared.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void EndFrame();

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SetMouse(float x, float y, string typed);

        // The mouse movement of this frame (x, y, scroll wheel); the mouse axes read it at ProcessInput.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SetMouseDelta(float x, float y, float wheel);

        // One accelerometer sample of this frame: it becomes iPhoneInput.acceleration.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void SetAcceleration(float x, float y, float z);

        // No key, axis or typed text left from an earlier test.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void Reset();
    }
}
