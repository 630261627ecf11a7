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
