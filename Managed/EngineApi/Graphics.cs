namespace TavikEngine
{
    // Drawing meshes from scripts, and the graphics device's description.
    public sealed partial class Graphics
    {
        // For this frame only: the mesh with the material at the transform, drawn by the camera or, for a
        // null camera, by every camera. The property block is copied at the call.
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer)
        {
            DrawMesh(mesh, position, rotation, material, layer, null, 0, null);
        }

        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer,
                                    Camera camera)
        {
            DrawMesh(mesh, position, rotation, material, layer, camera, 0, null);
        }

        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer,
                                    Camera camera, int submeshIndex)
        {
            DrawMesh(mesh, position, rotation, material, layer, camera, submeshIndex, null);
        }

        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer,
                                    Camera camera, int submeshIndex, MaterialPropertyBlock properties)
        {
            Internal_DrawMeshTR(mesh, position, rotation, material, layer, camera, submeshIndex, properties, true, true);
        }

        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer,
                                    Camera camera, int submeshIndex, MaterialPropertyBlock properties,
                                    bool castShadows, bool receiveShadows)
        {
            Internal_DrawMeshTR(mesh, position, rotation, material, layer, camera, submeshIndex, properties,
                                castShadows, receiveShadows);
        }

        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer)
        {
            DrawMesh(mesh, matrix, material, layer, null, 0, null);
        }

        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera)
        {
            DrawMesh(mesh, matrix, material, layer, camera, 0, null);
        }

        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera,
                                    int submeshIndex)
        {
            DrawMesh(mesh, matrix, material, layer, camera, submeshIndex, null);
        }

        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera,
                                    int submeshIndex, MaterialPropertyBlock properties)
        {
            Internal_DrawMeshMatrix(mesh, matrix, material, layer, camera, submeshIndex, properties, true, true);
        }

        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera,
                                    int submeshIndex, MaterialPropertyBlock properties, bool castShadows,
                                    bool receiveShadows)
        {
            Internal_DrawMeshMatrix(mesh, matrix, material, layer, camera, submeshIndex, properties, castShadows,
                                    receiveShadows);
        }

        private static void Internal_DrawMeshTR(Mesh mesh, Vector3 position, Quaternion rotation, Material material,
                                                int layer, Camera camera, int submeshIndex,
                                                MaterialPropertyBlock properties, bool castShadows,
                                                bool receiveShadows)
        {
            INTERNAL_CALL_Internal_DrawMeshTR(mesh, ref position, ref rotation, material, layer, camera, submeshIndex,
                                              properties, castShadows, receiveShadows);
        }

        private static void Internal_DrawMeshMatrix(Mesh mesh, Matrix4x4 matrix, Material material, int layer,
                                                    Camera camera, int submeshIndex, MaterialPropertyBlock properties,
                                                    bool castShadows, bool receiveShadows)
        {
            INTERNAL_CALL_Internal_DrawMeshMatrix(mesh, ref matrix, material, layer, camera, submeshIndex, properties,
                                                  castShadows, receiveShadows);
        }

        // The given lights become the device's fixed-function vertex lights, up to its limit, for drawing now.
        public static void SetupVertexLights(Light[] lights)
        {
            INTERNAL_CALL_SetupVertexLights(lights);
        }

        // Now, with the pass that Material.SetPass made current, relative to the camera being rendered.
        // A material index of -1 draws every submesh.
        public static void DrawMeshNow(Mesh mesh, Vector3 position, Quaternion rotation)
        {
            Internal_DrawMeshNow1(mesh, position, rotation, -1);
        }

        public static void DrawMeshNow(Mesh mesh, Vector3 position, Quaternion rotation, int materialIndex)
        {
            Internal_DrawMeshNow1(mesh, position, rotation, materialIndex);
        }

        public static void DrawMeshNow(Mesh mesh, Matrix4x4 matrix)
        {
            Internal_DrawMeshNow2(mesh, matrix, -1);
        }

        public static void DrawMeshNow(Mesh mesh, Matrix4x4 matrix, int materialIndex)
        {
            Internal_DrawMeshNow2(mesh, matrix, materialIndex);
        }

        public static void DrawMeshImmediate(Mesh mesh, Vector3 position, Quaternion rotation)
        {
            Internal_DrawMeshNow1(mesh, position, rotation, -1);
        }

        public static void DrawMeshImmediate(Mesh mesh, Vector3 position, Quaternion rotation, int materialIndex)
        {
            Internal_DrawMeshNow1(mesh, position, rotation, materialIndex);
        }

        public static void DrawMeshImmediate(Mesh mesh, Matrix4x4 matrix)
        {
            Internal_DrawMeshNow2(mesh, matrix, -1);
        }

        public static void DrawMeshImmediate(Mesh mesh, Matrix4x4 matrix, int materialIndex)
        {
            Internal_DrawMeshNow2(mesh, matrix, materialIndex);
        }

        private static void Internal_DrawMeshNow1(Mesh mesh, Vector3 position, Quaternion rotation, int materialIndex)
        {
            INTERNAL_CALL_Internal_DrawMeshNow1(mesh, ref position, ref rotation, materialIndex);
        }

        private static void Internal_DrawMeshNow2(Mesh mesh, Matrix4x4 matrix, int materialIndex)
        {
            INTERNAL_CALL_Internal_DrawMeshNow2(mesh, ref matrix, materialIndex);
        }

        public static string deviceName
        {
            get { return SystemInfo.graphicsDeviceName; }
        }

        public static string deviceVendor
        {
            get { return SystemInfo.graphicsDeviceVendor; }
        }

        public static string deviceVersion
        {
            get { return SystemInfo.graphicsDeviceVersion; }
        }

        public static bool supportsVertexProgram
        {
            get { return SystemInfo.supportsVertexPrograms; }
        }
    }
}
