namespace TavikEngine
{
    // What a camera clears before it draws.
    public enum CameraClearFlags
    {
        Skybox = 1,
        SolidColor = 2,
        DepthOnly = 3,
        Nothing = 4,
    }

    // A view of the scene: projection, viewport, clearing, the conversions between world, viewport
    // and screen points, and rendering on demand.
    public sealed partial class Camera : Behaviour
    {
        // Every face of a cube map.
        private const int AllCubemapFaces = 63;
        private const string MainCameraTag = "MainCamera";

        public float fov
        {
            get { return fieldOfView; }
            set { fieldOfView = value; }
        }

        public float near
        {
            get { return nearClipPlane; }
            set { nearClipPlane = value; }
        }

        public float far
        {
            get { return farClipPlane; }
            set { farClipPlane = value; }
        }

        public bool isOrthographic
        {
            get { return orthographic; }
            set { orthographic = value; }
        }

        // The first enabled camera of the game objects tagged as the main camera; searched on every read.
        public static Camera main
        {
            get
            {
                GameObject[] tagged = GameObject.FindGameObjectsWithTag(MainCameraTag);
                foreach (GameObject candidate in tagged)
                {
                    Camera camera = candidate.camera;
                    if (camera != null && camera.enabled)
                        return candidate.camera;
                }
                return null;
            }
        }

        public static Camera mainCamera
        {
            get { return main; }
        }

        public Vector3 WorldToScreenPoint(Vector3 position) { return INTERNAL_CALL_WorldToScreenPoint(this, ref position); }
        public Vector3 WorldToViewportPoint(Vector3 position) { return INTERNAL_CALL_WorldToViewportPoint(this, ref position); }
        public Vector3 ViewportToWorldPoint(Vector3 position) { return INTERNAL_CALL_ViewportToWorldPoint(this, ref position); }
        public Vector3 ScreenToWorldPoint(Vector3 position) { return INTERNAL_CALL_ScreenToWorldPoint(this, ref position); }
        public Vector3 ScreenToViewportPoint(Vector3 position) { return INTERNAL_CALL_ScreenToViewportPoint(this, ref position); }
        public Vector3 ViewportToScreenPoint(Vector3 position) { return INTERNAL_CALL_ViewportToScreenPoint(this, ref position); }
        public Ray ViewportPointToRay(Vector3 position) { return INTERNAL_CALL_ViewportPointToRay(this, ref position); }
        public Ray ScreenPointToRay(Vector3 position) { return INTERNAL_CALL_ScreenPointToRay(this, ref position); }

        public void ResetWorldToCameraMatrix() { INTERNAL_CALL_ResetWorldToCameraMatrix(this); }
        public void ResetProjectionMatrix() { INTERNAL_CALL_ResetProjectionMatrix(this); }
        public void ResetAspect() { INTERNAL_CALL_ResetAspect(this); }

        // The screen's size in pixels, the same for every camera.
        public float GetScreenWidth() { return INTERNAL_CALL_GetScreenWidth(this); }
        public float GetScreenHeight() { return INTERNAL_CALL_GetScreenHeight(this); }

        public void DoClear() { INTERNAL_CALL_DoClear(this); }
        public void Render() { INTERNAL_CALL_Render(this); }
        // Once now, with every object drawn by the shader; with a tag, objects whose shader has no value
        // for it are skipped and the others use the shader's subshader of that value.
        public void RenderWithShader(Shader shader, string replacementTag)
        {
            INTERNAL_CALL_RenderWithShader(this, shader, replacementTag);
        }

        // As RenderWithShader, for every later rendering until ResetReplacementShader.
        public void SetReplacementShader(Shader shader, string replacementTag)
        {
            INTERNAL_CALL_SetReplacementShader(this, shader, replacementTag);
        }

        public void ResetReplacementShader() { INTERNAL_CALL_ResetReplacementShader(this); }
        public void RenderDontRestore() { INTERNAL_CALL_RenderDontRestore(this); }

        // Null leaves no current camera and draws to the screen.
        public static void SetupCurrent(Camera cur) { INTERNAL_CALL_SetupCurrent(cur); }

        // Renders the faces of the mask (bit n for face n) from the camera's position into the cube map;
        // false, rendering nothing, without one.
        public bool RenderToCubemap(Cubemap cubemap)
        {
            return RenderToCubemap(cubemap, AllCubemapFaces);
        }

        public bool RenderToCubemap(Cubemap cubemap, int faceMask)
        {
            return Internal_RenderToCubemapTexture(cubemap, faceMask);
        }

        public bool RenderToCubemap(RenderTexture rt)
        {
            return RenderToCubemap(rt, AllCubemapFaces);
        }

        public bool RenderToCubemap(RenderTexture rt, int faceMask)
        {
            return Internal_RenderToCubemapRT(rt, faceMask);
        }

        private bool Internal_RenderToCubemapTexture(Cubemap cubemap, int faceMask)
        {
            return INTERNAL_CALL_Internal_RenderToCubemapTexture(this, cubemap, faceMask);
        }

        private bool Internal_RenderToCubemapRT(RenderTexture rt, int faceMask)
        {
            return INTERNAL_CALL_Internal_RenderToCubemapRT(this, rt, faceMask);
        }

        public void CopyFrom(Camera other) { INTERNAL_CALL_CopyFrom(this, other); }
    }
}
