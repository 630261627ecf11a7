namespace TavikEngine
{
    // A shader and the values it gives the shader's properties, read and written by property name.
    public partial class Material : Object
    {
        // The names the shaders declare for their main colour and main texture.
        private const string MainColorName = "_Color";
        private const string MainTextureName = "_MainTex";
        // What the two-argument GetTag returns for a tag no subshader declares.
        private const string MissingTagValue = "";

        // A material whose shader is parsed from the source text.
        public Material(string contents)
        {
            Internal_CreateWithString(this, contents);
        }

        public Material(Shader shader)
        {
            Internal_CreateWithShader(this, shader);
        }

        // A copy of the source's shader and property values.
        public Material(Material source)
        {
            Internal_CreateWithMaterial(this, source);
        }

        public static Material Create(string contents) { return new Material(contents); }

        private static void Internal_CreateWithString(Material mono, string contents)
        {
            INTERNAL_CALL_Internal_CreateWithString(mono, contents);
        }

        private static void Internal_CreateWithShader(Material mono, Shader shader)
        {
            INTERNAL_CALL_Internal_CreateWithShader(mono, shader);
        }

        private static void Internal_CreateWithMaterial(Material mono, Material source)
        {
            INTERNAL_CALL_Internal_CreateWithMaterial(mono, source);
        }

        public Color color
        {
            get { return GetColor(MainColorName); }
            set { SetColor(MainColorName, value); }
        }

        public Texture mainTexture
        {
            get { return GetTexture(MainTextureName); }
            set { SetTexture(MainTextureName, value); }
        }

        public Vector2 mainTextureOffset
        {
            get { return GetTextureOffset(MainTextureName); }
            set { SetTextureOffset(MainTextureName, value); }
        }

        public Vector2 mainTextureScale
        {
            get { return GetTextureScale(MainTextureName); }
            set { SetTextureScale(MainTextureName, value); }
        }

        public void SetColor(string propertyName, Color color)
        {
            INTERNAL_CALL_SetColor(this, propertyName, ref color);
        }

        public Color GetColor(string propertyName)
        {
            Color result = INTERNAL_CALL_GetColor(this, propertyName);
            return new Color(result.r, result.g, result.b, result.a);
        }

        // Vectors and colours are one kind of property: x, y, z, w are r, g, b, a.
        public void SetVector(string propertyName, Vector4 vector)
        {
            SetColor(propertyName, new Color(vector.x, vector.y, vector.z, vector.w));
        }

        public Vector4 GetVector(string propertyName)
        {
            Color color = GetColor(propertyName);
            return new Vector4(color.r, color.g, color.b, color.a);
        }

        // Null clears the texture.
        public void SetTexture(string propertyName, Texture texture)
        {
            INTERNAL_CALL_SetTexture(this, propertyName, texture);
        }

        public Texture GetTexture(string propertyName) { return INTERNAL_CALL_GetTexture(this, propertyName); }

        public void SetTextureOffset(string propertyName, Vector2 offset)
        {
            INTERNAL_CALL_SetTextureOffset(this, propertyName, ref offset);
        }

        public Vector2 GetTextureOffset(string propertyName)
        {
            Vector2 result;
            Internal_GetTextureOffset(this, propertyName, out result);
            return result;
        }

        private static void Internal_GetTextureOffset(Material mat, string name, out Vector2 output)
        {
            INTERNAL_CALL_Internal_GetTextureOffset(mat, name, out output);
        }

        public void SetTextureScale(string propertyName, Vector2 scale)
        {
            INTERNAL_CALL_SetTextureScale(this, propertyName, ref scale);
        }

        public Vector2 GetTextureScale(string propertyName)
        {
            Vector2 result;
            Internal_GetTextureScale(this, propertyName, out result);
            return result;
        }

        private static void Internal_GetTextureScale(Material mat, string name, out Vector2 output)
        {
            INTERNAL_CALL_Internal_GetTextureScale(mat, name, out output);
        }

        public void SetMatrix(string propertyName, Matrix4x4 matrix)
        {
            INTERNAL_CALL_SetMatrix(this, propertyName, ref matrix);
        }

        public Matrix4x4 GetMatrix(string propertyName)
        {
            Matrix4x4 value = INTERNAL_CALL_GetMatrix(this, propertyName);
            Matrix4x4 result;
            result.m00 = value.m00; result.m10 = value.m10; result.m20 = value.m20; result.m30 = value.m30;
            result.m01 = value.m01; result.m11 = value.m11; result.m21 = value.m21; result.m31 = value.m31;
            result.m02 = value.m02; result.m12 = value.m12; result.m22 = value.m22; result.m32 = value.m32;
            result.m03 = value.m03; result.m13 = value.m13; result.m23 = value.m23; result.m33 = value.m33;
            return result;
        }

        public void SetFloat(string propertyName, float value) { INTERNAL_CALL_SetFloat(this, propertyName, value); }
        public float GetFloat(string propertyName) { return INTERNAL_CALL_GetFloat(this, propertyName); }
        public bool HasProperty(string propertyName) { return INTERNAL_CALL_HasProperty(this, propertyName); }

        // The shader's value of the tag: the first subshader's only, or with searchFallbacks the first
        // subshader's in order that declares it.
        public string GetTag(string tag, bool searchFallbacks, string defaultValue)
        {
            return INTERNAL_CALL_GetTag(this, tag, searchFallbacks, defaultValue);
        }

        public string GetTag(string tag, bool searchFallbacks)
        {
            return INTERNAL_CALL_GetTag(this, tag, searchFallbacks, MissingTagValue);
        }

        // This material's floats and colours become start's blended towards end by t (clamped to 0..1).
        public void Lerp(Material start, Material end, float t) { INTERNAL_CALL_Lerp(this, start, end, t); }

        // Makes that pass current for immediate drawing.
        public bool SetPass(int pass) { return INTERNAL_CALL_SetPass(this, pass); }

        // The run-time values of the source replace this material's; its saved values stay.
        public void CopyPropertiesFromMaterial(Material mat) { INTERNAL_CALL_CopyPropertiesFromMaterial(this, mat); }
    }
}
