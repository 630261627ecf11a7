namespace TavikEngine
{
    // A texture that cameras can render into, and the pool of temporary render textures.
    public partial class RenderTexture : Texture
    {
        // The size goes through the overridable setters, so these overrides run.
        public RenderTexture(int width, int height, int depth)
        {
            Internal_CreateRenderTexture(this);
            this.width = width;
            this.height = height;
            this.depth = depth;
        }

        private static void Internal_CreateRenderTexture(RenderTexture rt)
        {
            INTERNAL_CALL_Internal_CreateRenderTexture(rt);
        }

        public static RenderTexture GetTemporary(int width, int height, int depthBuffer, RenderTextureFormat format)
        {
            return INTERNAL_CALL_GetTemporary(width, height, depthBuffer, format);
        }

        public static RenderTexture GetTemporary(int width, int height, int depthBuffer)
        {
            return GetTemporary(width, height, depthBuffer, RenderTextureFormat.Default);
        }

        public static RenderTexture GetTemporary(int width, int height)
        {
            return GetTemporary(width, height, 0, RenderTextureFormat.Default);
        }

        public static void ReleaseTemporary(RenderTexture temp) { INTERNAL_CALL_ReleaseTemporary(temp); }

        public override int width
        {
            get { return Internal_GetWidth(this); }
            set { Internal_SetWidth(this, value); }
        }

        public override int height
        {
            get { return Internal_GetHeight(this); }
            set { Internal_SetHeight(this, value); }
        }

        private static int Internal_GetWidth(RenderTexture mono) { return INTERNAL_CALL_Internal_GetWidth(mono); }
        private static int Internal_GetHeight(RenderTexture mono) { return INTERNAL_CALL_Internal_GetHeight(mono); }

        private static void Internal_SetWidth(RenderTexture mono, int width)
        {
            INTERNAL_CALL_Internal_SetWidth(mono, width);
        }

        private static void Internal_SetHeight(RenderTexture mono, int width)
        {
            INTERNAL_CALL_Internal_SetHeight(mono, width);
        }

        public bool Create() { return INTERNAL_CALL_Create(this); }
        public void Release() { INTERNAL_CALL_Release(this); }
        public bool IsCreated() { return INTERNAL_CALL_IsCreated(this); }

        public void SetGlobalShaderProperty(string propertyName)
        {
            INTERNAL_CALL_SetGlobalShaderProperty(this, propertyName);
        }

        public void SetBorderColor(Color color) { INTERNAL_CALL_SetBorderColor(this, ref color); }

        public Vector2 GetTexelOffset()
        {
            Vector2 result;
            Internal_GetTexelOffset(this, out result);
            return result;
        }

        private static void Internal_GetTexelOffset(RenderTexture tex, out Vector2 output)
        {
            INTERNAL_CALL_Internal_GetTexelOffset(tex, out output);
        }
    }
}
