namespace TavikEngine
{
    // How a texture stage makes its texture coordinates.
    public enum TexGenMode
    {
        None = 0,
        SphereMap = 1,
        ObjectLinear = 2,
        EyeLinear = 3,
        CubeReflect = 4,
        CubeNormal = 5,
    }

    // A shader asset: found by name; holds keywords, level-of-detail limits and the global and
    // shader-wide property values that materials fall back to.
    public partial class Shader : Object
    {
        public static Shader Find(string name) { return INTERNAL_CALL_Find(name); }

        // Parses every loaded shader again.
        public static void ClearAll() { INTERNAL_CALL_ClearAll(); }

        public static void EnableKeyword(string keyword) { INTERNAL_CALL_EnableKeyword(keyword); }
        public static void DisableKeyword(string keyword) { INTERNAL_CALL_DisableKeyword(keyword); }

        public static void SetGlobalColor(string propertyName, Color color)
        {
            INTERNAL_CALL_SetGlobalColor(propertyName, ref color);
        }

        // Vectors and colours are one kind of property: x, y, z, w become r, g, b, a.
        public static void SetGlobalVector(string propertyName, Vector4 vec)
        {
            SetGlobalColor(propertyName, vec);
        }

        public static void SetGlobalFloat(string propertyName, float value)
        {
            INTERNAL_CALL_SetGlobalFloat(propertyName, value);
        }

        // The texture must exist, unlike a material's.
        public static void SetGlobalTexture(string propertyName, Texture tex)
        {
            INTERNAL_CALL_SetGlobalTexture(propertyName, tex);
        }

        public static void SetGlobalMatrix(string propertyName, Matrix4x4 mat)
        {
            INTERNAL_CALL_SetGlobalMatrix(propertyName, ref mat);
        }

        public static void SetGlobalTexGenMode(string propertyName, TexGenMode mode)
        {
            INTERNAL_CALL_SetGlobalTexGenMode(propertyName, mode);
        }

        // The stage of the global texture property takes its matrix from the global matrix property.
        public static void SetGlobalTextureMatrixName(string propertyName, string matrixName)
        {
            INTERNAL_CALL_SetGlobalTextureMatrixName(propertyName, matrixName);
        }

        public void SetStaticFloat(string propertyName, float value)
        {
            INTERNAL_CALL_SetStaticFloat(this, propertyName, value);
        }

        public float GetStaticFloat(string propertyName) { return INTERNAL_CALL_GetStaticFloat(this, propertyName); }

        public void SetStaticColor(string propertyName, Color color)
        {
            INTERNAL_CALL_SetStaticColor(this, propertyName, ref color);
        }

        public Color GetStaticColor(string propertyName) { return INTERNAL_CALL_GetStaticColor(this, propertyName); }

        public void SetStaticTexture(string propertyName, Texture texture)
        {
            INTERNAL_CALL_SetStaticTexture(this, propertyName, texture);
        }

        public Texture GetStaticTexture(string propertyName) { return INTERNAL_CALL_GetStaticTexture(this, propertyName); }

        // The engine's integer ID of a property name; the same name always gives the same ID.
        public static int PropertyToID(string name) { return INTERNAL_CALL_PropertyToID(name); }
    }
}
