using System.Runtime.CompilerServices;

namespace TavikTests
{
    // The texture side of the engine as the test host sets it up and reads it.
    public static class NativeTextures
    {
        // Installs (true) or takes away (false) a graphics device that makes render targets (flat and
        // cube) in place of the current one; taking it away releases every target first. It draws
        // nothing into its targets.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void UseTargetMakingDevice(bool use);

        // As UseTargetMakingDevice, with a device whose flat targets are framebuffers that are drawn
        // into and can be read back; it makes no cube targets.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void UseFramebufferTargetDevice(bool use);

        // One pixel of the render texture's target, (0, 0) at the bottom left; false unless the
        // framebuffer device made the target and the pixel lies in it.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool ReadTargetPixel(TavikEngine.RenderTexture texture, int x, int y,
                                                  out TavikEngine.Color32 pixel);

        // The cube face of each target the device made active since the last call; -1 for a flat one.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int[] TakeActivatedFaces();

        // Binds the movie texture to a native one; the engine itself makes none.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void BindMovieTexture(TavikEngine.MovieTexture movie);

        // The instance ID of the texture bound to the global shader property of that name; 0 for none.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int GlobalTextureID(string propertyName);
    }
}
