namespace TavikEngine
{
    // A cube texture: six square faces with the pixel access of a 2-D texture per face.
    public partial class Cubemap : Texture
    {
        public Cubemap(int size, TextureFormat format, bool mipmap)
        {
            Internal_Create(this, size, format, mipmap);
        }

        private static void Internal_Create(Cubemap mono, int size, TextureFormat format, bool mipmap)
        {
            INTERNAL_CALL_Internal_Create(mono, size, format, mipmap);
        }

        public void SetPixel(CubemapFace face, int x, int y, Color color)
        {
            INTERNAL_CALL_SetPixel(this, face, x, y, ref color);
        }

        public Color GetPixel(CubemapFace face, int x, int y) { return INTERNAL_CALL_GetPixel(this, face, x, y); }

        public void Apply(bool updateMipmaps) { INTERNAL_CALL_Apply(this, updateMipmaps); }
        public void Apply() { Apply(true); }
    }
}
