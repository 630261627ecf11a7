namespace TavikEngine
{
    // The physics world as a whole: its settings, ray and shape queries, and pairs of colliders that
    // pass through each other.
    public partial class Physics
    {
        // Every layer but 2, "Ignore Raycast".
        private const int DefaultRaycastLayers = -5;
        private const int AllLayers = -1;

        public Physics()
        {
        }

        public static float bounceThresholdAlias
        {
            get { return bounceThreshold; }
            set { bounceThreshold = value; }
        }

        private static bool Internal_RaycastTest(Vector3 origin, Vector3 direction, float distance, int layermask)
        {
            return INTERNAL_CALL_Internal_RaycastTest(ref origin, ref direction, distance, layermask);
        }

        private static bool Internal_Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float distance, int layermask)
        {
            return INTERNAL_CALL_Internal_Raycast(ref origin, ref direction, out hitInfo, distance, layermask);
        }

        public static bool Raycast(Vector3 origin, Vector3 direction, float distance, int layerMask)
        {
            return Internal_RaycastTest(origin, direction, distance, layerMask);
        }
        public static bool Raycast(Vector3 origin, Vector3 direction, float distance)
        {
            return Raycast(origin, direction, distance, DefaultRaycastLayers);
        }
        public static bool Raycast(Vector3 origin, Vector3 direction)
        {
            return Raycast(origin, direction, float.PositiveInfinity, DefaultRaycastLayers);
        }

        public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float distance, int layerMask)
        {
            return Internal_Raycast(origin, direction, out hitInfo, distance, layerMask);
        }
        public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float distance)
        {
            return Raycast(origin, direction, out hitInfo, distance, DefaultRaycastLayers);
        }
        public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo)
        {
            return Raycast(origin, direction, out hitInfo, float.PositiveInfinity, DefaultRaycastLayers);
        }

        public static bool Raycast(Ray ray, float distance, int layerMask)
        {
            return Raycast(ray.origin, ray.direction, distance, layerMask);
        }
        public static bool Raycast(Ray ray, float distance) { return Raycast(ray, distance, DefaultRaycastLayers); }
        public static bool Raycast(Ray ray) { return Raycast(ray, float.PositiveInfinity, DefaultRaycastLayers); }

        public static bool Raycast(Ray ray, out RaycastHit hitInfo, float distance, int layerMask)
        {
            return Raycast(ray.origin, ray.direction, out hitInfo, distance, layerMask);
        }
        public static bool Raycast(Ray ray, out RaycastHit hitInfo, float distance)
        {
            return Raycast(ray, out hitInfo, distance, DefaultRaycastLayers);
        }
        public static bool Raycast(Ray ray, out RaycastHit hitInfo)
        {
            return Raycast(ray, out hitInfo, float.PositiveInfinity, DefaultRaycastLayers);
        }

        public static RaycastHit[] RaycastAll(Ray ray, float distance, int layerMask)
        {
            return RaycastAll(ray.origin, ray.direction, distance, layerMask);
        }
        public static RaycastHit[] RaycastAll(Ray ray, float distance) { return RaycastAll(ray, distance, DefaultRaycastLayers); }
        public static RaycastHit[] RaycastAll(Ray ray) { return RaycastAll(ray, float.PositiveInfinity, DefaultRaycastLayers); }

        public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction, float distance, int layermask)
        {
            return INTERNAL_CALL_RaycastAll(ref origin, ref direction, distance, layermask);
        }
        public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction, float distance)
        {
            return INTERNAL_CALL_RaycastAll(ref origin, ref direction, distance, DefaultRaycastLayers);
        }
        public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction)
        {
            return INTERNAL_CALL_RaycastAll(ref origin, ref direction, float.PositiveInfinity, DefaultRaycastLayers);
        }

        // The segment's own length bounds the ray, so it ends at end.
        public static bool RaycastSegment(Vector3 start, Vector3 end, int layerMask)
        {
            Vector3 direction = end - start;
            return Raycast(start, direction, direction.magnitude, layerMask);
        }
        public static bool RaycastSegment(Vector3 start, Vector3 end) { return RaycastSegment(start, end, DefaultRaycastLayers); }

        public static bool RaycastSegment(Vector3 start, Vector3 end, out RaycastHit hitInfo, int layerMask)
        {
            Vector3 direction = end - start;
            return Raycast(start, direction, out hitInfo, direction.magnitude, layerMask);
        }
        public static bool RaycastSegment(Vector3 start, Vector3 end, out RaycastHit hitInfo)
        {
            return RaycastSegment(start, end, out hitInfo, DefaultRaycastLayers);
        }

        public static Collider[] OverlapSphere(Vector3 position, float radius, int layerMask)
        {
            return INTERNAL_CALL_OverlapSphere(ref position, radius, layerMask);
        }
        public static Collider[] OverlapSphere(Vector3 position, float radius)
        {
            return INTERNAL_CALL_OverlapSphere(ref position, radius, AllLayers);
        }

        public static bool CheckSphere(Vector3 position, float radius, int layerMask)
        {
            return INTERNAL_CALL_CheckSphere(ref position, radius, layerMask);
        }
        public static bool CheckSphere(Vector3 position, float radius)
        {
            return INTERNAL_CALL_CheckSphere(ref position, radius, DefaultRaycastLayers);
        }

        public static bool CheckCapsule(Vector3 start, Vector3 end, float radius, int layermask)
        {
            return INTERNAL_CALL_CheckCapsule(ref start, ref end, radius, layermask);
        }
        public static bool CheckCapsule(Vector3 start, Vector3 end, float radius)
        {
            return INTERNAL_CALL_CheckCapsule(ref start, ref end, radius, DefaultRaycastLayers);
        }

        public static void IgnoreCollision(Collider collider1, Collider collider2, bool ignore)
        {
            INTERNAL_CALL_IgnoreCollision(collider1, collider2, ignore);
        }
        public static void IgnoreCollision(Collider collider1, Collider collider2)
        {
            INTERNAL_CALL_IgnoreCollision(collider1, collider2, true);
        }
    }
}
