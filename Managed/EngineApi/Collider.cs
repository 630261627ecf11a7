namespace TavikEngine
{
    // How two touching materials combine their friction or bounce; the physics kit's own codes.
    public enum PhysicMaterialCombine
    {
        Average = 0,
        Minimum = 1,
        Multiply = 2,
        Maximum = 3,
    }

    // The shape a game object collides with.
    public partial class Collider : Component
    {
        public Collider()
        {
        }

        public Vector3 ClosestPointOnBounds(Vector3 position) { return INTERNAL_CALL_ClosestPointOnBounds(this, ref position); }

        private static bool Internal_Raycast(Collider col, Ray ray, out RaycastHit hitInfo, float distance)
        {
            return INTERNAL_CALL_Internal_Raycast(col, ref ray, out hitInfo, distance);
        }

        public bool Raycast(Ray ray, out RaycastHit hitInfo, float distance)
        {
            return Internal_Raycast(this, ray, out hitInfo, distance);
        }
    }

    // A box of full edge lengths size about center, in the object's local units.
    public partial class BoxCollider : Collider
    {
        public BoxCollider()
        {
        }

        // Half the size.
        public Vector3 extents
        {
            get { return size * 0.5f; }
            set { size = value * 2.0f; }
        }
    }

    public partial class SphereCollider : Collider
    {
        public SphereCollider()
        {
        }
    }

    public partial class MeshCollider : Collider
    {
        public MeshCollider()
        {
        }

        public Mesh mesh
        {
            get { return sharedMesh; }
            set { sharedMesh = value; }
        }
    }

    // A capsule along the axis direction names: 0 x, 1 y, 2 z.
    public partial class CapsuleCollider : Collider
    {
        public CapsuleCollider()
        {
        }
    }

    // A ray-shaped collider of the given length at center.
    public partial class RaycastCollider : Collider
    {
        public RaycastCollider()
        {
        }
    }

    // Friction and bounce of the colliders that use it.
    public partial class PhysicMaterial : Object
    {
        public PhysicMaterial()
        {
            INTERNAL_CALL_Internal_CreateDynamicsMaterial(this, null);
        }

        public PhysicMaterial(string name)
        {
            INTERNAL_CALL_Internal_CreateDynamicsMaterial(this, name);
        }

        public Vector3 frictionDirection
        {
            get { return frictionDirection2; }
            set { frictionDirection2 = value; }
        }
    }
}
