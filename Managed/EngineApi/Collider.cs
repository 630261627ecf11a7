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

    // How a tire's force grows with its slip: up to the extremum, then down to the asymptote, all
    // scaled by the stiffness.
    public struct WheelFrictionCurve
    {
        private float m_ExtremumSlip;
        private float m_ExtremumValue;
        private float m_AsymptoteSlip;
        private float m_AsymptoteValue;
        private float m_Stiffness;

        public float extremumSlip { get { return m_ExtremumSlip; } set { m_ExtremumSlip = value; } }
        public float extremumValue { get { return m_ExtremumValue; } set { m_ExtremumValue = value; } }
        public float asymptoteSlip { get { return m_AsymptoteSlip; } set { m_AsymptoteSlip = value; } }
        public float asymptoteValue { get { return m_AsymptoteValue; } set { m_AsymptoteValue = value; } }
        public float stiffness { get { return m_Stiffness; } set { m_Stiffness = value; } }
    }

    // Where a grounded wheel touches the ground.
    public struct WheelHit
    {
        private Vector3 m_Point;
        private Vector3 m_Normal;
        private Vector3 m_ForwardDir;
        private Vector3 m_SidewaysDir;
        private float m_Force;
        private float m_ForwardSlip;
        private float m_SidewaysSlip;
        private Collider m_Collider;

        public Collider collider { get { return m_Collider; } set { m_Collider = value; } }
        public Vector3 point { get { return m_Point; } set { m_Point = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public Vector3 forwardDir { get { return m_ForwardDir; } set { m_ForwardDir = value; } }
        public Vector3 sidewaysDir { get { return m_SidewaysDir; } set { m_SidewaysDir = value; } }
        public float force { get { return m_Force; } set { m_Force = value; } }
        public float forwardSlip { get { return m_ForwardSlip; } set { m_ForwardSlip = value; } }
        public float sidewaysSlip { get { return m_SidewaysSlip; } set { m_SidewaysSlip = value; } }
    }

    // A vehicle wheel on a spring suspension.
    public partial class WheelCollider : Collider
    {
        public WheelCollider()
        {
        }

        public bool GetGroundHit(out WheelHit hit)
        {
            return INTERNAL_CALL_GetGroundHit(this, out hit);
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
            Internal_CreateDynamicsMaterial(this, null);
        }

        public PhysicMaterial(string name)
        {
            Internal_CreateDynamicsMaterial(this, name);
        }

        // Creates the native material with its defaults and the name (null: empty) and binds mat to it.
        private static void Internal_CreateDynamicsMaterial(PhysicMaterial mat, string name) { INTERNAL_CALL_Internal_CreateDynamicsMaterial(mat, name); }

        public Vector3 frictionDirection
        {
            get { return frictionDirection2; }
            set { frictionDirection2 = value; }
        }
    }
}
