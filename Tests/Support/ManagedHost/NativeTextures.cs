using System.Runtime.CompilerServices;

namespace TavikTests
{
    // The texture side of the engine as the test host sets it up and reads it.
    public static class NativeTextures
    {
        // Installs (true) or takes away (false) a graphics device that makes render targets; taking it
        // away releases every target first.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void UseTargetMakingDevice(bool use);

        // The instance ID of the texture bound to the global shader property of that name; 0 for none.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int GlobalTextureID(string propertyName);
    }
}
