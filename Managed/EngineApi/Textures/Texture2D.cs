namespace TavikEngine
{
    // A two-dimensional texture that scripts can create, fill pixel by pixel, load from an image file,
    // pack into an atlas and encode as PNG.
    public partial class Texture2D : Texture
    {
        private const int DefaultMaximumAtlasSize = 2048;

        public Texture2D(int width, int height)
        {
            Internal_Create(this, width, height, TextureFormat.ARGB32, true);
        }

        public Texture2D(int width, int height, TextureFormat format, bool mipmap)
        {
            Internal_Create(this, width, height, format, mipmap);
        }

        private static void Internal_Create(Texture2D mono, int width, int height, TextureFormat format, bool mipmap)
        {
            INTERNAL_CALL_Internal_Create(mono, width, height, format, mipmap);
        }

        public void SetPixel(int x, int y, Color color) { INTERNAL_CALL_SetPixel(this, x, y, ref color); }
        public Color GetPixel(int x, int y) { return INTERNAL_CALL_GetPixel(this, x, y); }
        public Color GetPixelBilinear(float u, float v) { return INTERNAL_CALL_GetPixelBilinear(this, u, v); }

        public void SetPixels(Color[] colors) { SetPixels(colors, 0); }

        public void SetPixels(Color[] colors, int miplevel)
        {
            SetPixels(0, 0, LevelSize(width, miplevel), LevelSize(height, miplevel), colors, miplevel);
        }

        public void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors, int miplevel)
        {
            INTERNAL_CALL_SetPixels(this, x, y, blockWidth, blockHeight, colors, miplevel);
        }

        public void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors)
        {
            INTERNAL_CALL_SetPixels(this, x, y, blockWidth, blockHeight, colors, 0);
        }

        public Color[] GetPixels() { return GetPixels(0); }

        public Color[] GetPixels(int miplevel)
        {
            return GetPixels(0, 0, LevelSize(width, miplevel), LevelSize(height, miplevel), miplevel);
        }

        public Color[] GetPixels(int x, int y, int blockWidth, int blockHeight, int miplevel)
        {
            return INTERNAL_CALL_GetPixels(this, x, y, blockWidth, blockHeight, miplevel);
        }

        public Color[] GetPixels(int x, int y, int blockWidth, int blockHeight)
        {
            return INTERNAL_CALL_GetPixels(this, x, y, blockWidth, blockHeight, 0);
        }

        public void Apply(bool updateMipmaps) { INTERNAL_CALL_Apply(this, updateMipmaps); }
        public void Apply() { Apply(true); }

        public bool Resize(int width, int height, TextureFormat format, bool hasMipMap)
        {
            return INTERNAL_CALL_Resize(this, width, height, format, hasMipMap);
        }

        public bool Resize(int width, int height) { return Internal_ResizeWH(width, height); }

        private bool Internal_ResizeWH(int width, int height)
        {
            return INTERNAL_CALL_Internal_ResizeWH(this, width, height);
        }

        public bool LoadImage(byte[] data) { return INTERNAL_CALL_LoadImage(this, data); }

        public Rect[] PackTextures(Texture2D[] textures, int padding, int maximumAtlasSize)
        {
            return INTERNAL_CALL_PackTextures(this, textures, padding, maximumAtlasSize);
        }

        public Rect[] PackTextures(Texture2D[] textures, int padding)
        {
            return PackTextures(textures, padding, DefaultMaximumAtlasSize);
        }

        public void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps)
        {
            INTERNAL_CALL_ReadPixels(this, ref source, destX, destY, recalculateMipMaps);
        }

        public void ReadPixels(Rect source, int destX, int destY) { ReadPixels(source, destX, destY, true); }

        public byte[] EncodeToPNG() { return INTERNAL_CALL_EncodeToPNG(this); }

        // A mip level's size in one dimension: halved per level (the shift count taken modulo 32),
        // never below one pixel.
        private static int LevelSize(int size, int miplevel)
        {
            int levelSize = size >> miplevel;
            return levelSize < 1 ? 1 : levelSize;
        }
    }
}
