namespace TavikEngine
{
    // Frustum planes of a camera or a matrix, and a box test against planes.
    public sealed partial class GeometryUtility
    {
        // Left, right, bottom, top, near, far; the normals point into the frustum.
        public static Plane[] CalculateFrustumPlanes(Camera camera)
        {
            Matrix4x4 projection = camera.projectionMatrix;
            Matrix4x4 worldToCamera = camera.worldToCameraMatrix;
            return CalculateFrustumPlanes(projection * worldToCamera);
        }

        public static Plane[] CalculateFrustumPlanes(Matrix4x4 worldToProjectionMatrix)
        {
            Plane[] planes = new Plane[6];
            Internal_ExtractPlanes(planes, worldToProjectionMatrix);
            return planes;
        }

        private static void Internal_ExtractPlanes(Plane[] planes, Matrix4x4 worldToProjectionMatrix)
        {
            INTERNAL_CALL_Internal_ExtractPlanes(planes, ref worldToProjectionMatrix);
        }

        // True unless the box lies wholly on the negative side of one of the planes.
        public static bool TestPlanesAABB(Plane[] planes, Bounds bounds)
        {
            return INTERNAL_CALL_TestPlanesAABB(planes, ref bounds);
        }
    }
}
