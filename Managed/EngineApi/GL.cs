namespace TavikEngine
{
    // Immediate drawing on the graphics device: vertices, matrices, viewport and clearing. Every member
    // forwards to the device; Begin takes the modes 4 (triangles), 5 (triangle strip), 7 (quads) and 1 (lines).
    public sealed partial class GL
    {
        public static void Vertex3(float x, float y, float z)
        {
            INTERNAL_CALL_Vertex3(x, y, z);
        }

        public static void Vertex(Vector3 v)
        {
            INTERNAL_CALL_Vertex(ref v);
        }

        public static void Color(Color c)
        {
            INTERNAL_CALL_Color(ref c);
        }

        public static void TexCoord(Vector3 v)
        {
            INTERNAL_CALL_TexCoord(ref v);
        }

        public static void TexCoord2(float x, float y)
        {
            INTERNAL_CALL_TexCoord2(x, y);
        }

        public static void TexCoord3(float x, float y, float z)
        {
            INTERNAL_CALL_TexCoord3(x, y, z);
        }

        public static void MultiTexCoord2(int unit, float x, float y)
        {
            INTERNAL_CALL_MultiTexCoord2(unit, x, y);
        }

        public static void MultiTexCoord3(int unit, float x, float y, float z)
        {
            INTERNAL_CALL_MultiTexCoord3(unit, x, y, z);
        }

        public static void MultiTexCoord(int unit, Vector3 v)
        {
            INTERNAL_CALL_MultiTexCoord(unit, ref v);
        }

        public static void Begin(int mode)
        {
            INTERNAL_CALL_Begin(mode);
        }

        public static void End()
        {
            INTERNAL_CALL_End();
        }

        // Projection over 0..1 in x and y, identity model-view.
        public static void LoadOrtho()
        {
            INTERNAL_CALL_LoadOrtho();
        }

        // Projection in pixels of the camera being rendered; nothing outside a camera's rendering.
        public static void LoadPixelMatrix()
        {
            INTERNAL_CALL_LoadPixelMatrix();
        }

        public static void LoadPixelMatrix(float left, float right, float bottom, float top)
        {
            LoadPixelMatrixArgs(left, right, bottom, top);
        }

        private static void LoadPixelMatrixArgs(float left, float right, float bottom, float top)
        {
            INTERNAL_CALL_LoadPixelMatrixArgs(left, right, bottom, top);
        }

        public static void Viewport(Rect pixelRect)
        {
            INTERNAL_CALL_Viewport(ref pixelRect);
        }

        public static void LoadProjectionMatrix(Matrix4x4 mat)
        {
            INTERNAL_CALL_LoadProjectionMatrix(ref mat);
        }

        public static void LoadIdentity()
        {
            INTERNAL_CALL_LoadIdentity();
        }

        public static void MultMatrix(Matrix4x4 mat)
        {
            INTERNAL_CALL_MultMatrix(ref mat);
        }

        // Saves (restores) both the projection and the model-view matrix.
        public static void PushMatrix()
        {
            INTERNAL_CALL_PushMatrix();
        }

        public static void PopMatrix()
        {
            INTERNAL_CALL_PopMatrix();
        }

        public static void SetRevertBackfacing(bool revertBackFaces)
        {
            INTERNAL_CALL_SetRevertBackfacing(revertBackFaces);
        }

        public static void Clear(bool clearDepth, bool clearColor, Color backgroundColor)
        {
            INTERNAL_CALL_Clear(clearDepth, clearColor, ref backgroundColor);
        }
    }
}
