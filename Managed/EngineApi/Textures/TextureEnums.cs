namespace TavikEngine
{
    // Pixel layouts of textures; ARGB32, RGB24 and Alpha8 are the ones scripts can read and write.
    public enum TextureFormat
    {
        Alpha8 = 1,
        ARGB4444 = 2,
        RGB24 = 3,
        RGBA32 = 4,
        ARGB32 = 5,
        RGB565 = 7,
        DXT1 = 10,
        DXT5 = 12,
        PVRTC_RGB2 = 30,
        PVRTC_RGBA2 = 31,
        PVRTC_RGB4 = 32,
        PVRTC_RGBA4 = 33,
    }

    // How a texture is sampled between its pixels.
    public enum FilterMode
    {
        Point = 0,
        Bilinear = 1,
        Trilinear = 2,
    }

    // What texture coordinates outside 0..1 read.
    public enum TextureWrapMode
    {
        Repeat = 0,
        Clamp = 1,
    }

    // The global anisotropic filtering mode.
    public enum AnisotropicFiltering
    {
        Off = 0,
        PerTexture = 1,
        ForcedOn = 2,
    }

    // A face of a cube map, in the order of its images.
    public enum CubemapFace
    {
        PositiveX = 0,
        NegativeX = 1,
        PositiveY = 2,
        NegativeY = 3,
        PositiveZ = 4,
        NegativeZ = 5,
    }
}
