namespace TavikEngine
{
    // Facts about the device: its fixed figures and what its graphics device can do.
    public sealed partial class SystemInfo
    {
        // True when render textures can be used now and the device renders into this format.
        public static bool SupportsRenderTextureFormat(RenderTextureFormat format)
        {
            return INTERNAL_CALL_SupportsRenderTextureFormat(format);
        }
    }
}
