namespace TavikEngine
{
    // The pixel format of a render texture; values without a name pass to the device unchanged.
    public enum RenderTextureFormat
    {
        Default = 0, // the device's colour format
        Depth = 1,
    }
}
