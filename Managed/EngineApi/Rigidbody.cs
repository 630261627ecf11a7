namespace TavikEngine
{
    // How a force or torque acts; the values are the physics kit's own force codes.
    public enum ForceMode
    {
        Force = 0,
        Impulse = 1,
        VelocityChange = 2,
        SmoothImpulse = 3,
        SmoothVelocityChange = 4,
        Acceleration = 5,
    }

    // How a body's Transform follows it between fixed steps.
    public enum RigidbodyInterpolation
    {
        None = 0,
        Interpolate = 1,
        Extrapolate = 2,
    }

    // A simulated body: its velocities, mass properties and flags; forces, moves and sleep.
    public partial class Rigidbody : Component
    {
        public Rigidbody()
        {
        }

        public void SetDensity(float density) { INTERNAL_CALL_SetDensity(this, density); }

        public void AddForce(Vector3 force, ForceMode mode) { INTERNAL_CALL_AddForce(this, ref force, mode); }
        public void AddForce(Vector3 force) { AddForce(force, ForceMode.Force); }
        public void AddForce(float x, float y, float z, ForceMode mode) { AddForce(new Vector3(x, y, z), mode); }
        public void AddForce(float x, float y, float z) { AddForce(new Vector3(x, y, z), ForceMode.Force); }

        public void AddRelativeForce(Vector3 force, ForceMode mode) { INTERNAL_CALL_AddRelativeForce(this, ref force, mode); }
        public void AddRelativeForce(Vector3 force) { AddRelativeForce(force, ForceMode.Force); }
        public void AddRelativeForce(float x, float y, float z, ForceMode mode) { AddRelativeForce(new Vector3(x, y, z), mode); }
        public void AddRelativeForce(float x, float y, float z) { AddRelativeForce(new Vector3(x, y, z), ForceMode.Force); }

        public void AddTorque(Vector3 torque, ForceMode mode) { INTERNAL_CALL_AddTorque(this, ref torque, mode); }
        public void AddTorque(Vector3 torque) { AddTorque(torque, ForceMode.Force); }
        public void AddTorque(float x, float y, float z, ForceMode mode) { AddTorque(new Vector3(x, y, z), mode); }
        public void AddTorque(float x, float y, float z) { AddTorque(new Vector3(x, y, z), ForceMode.Force); }

        public void AddRelativeTorque(Vector3 torque, ForceMode mode) { INTERNAL_CALL_AddRelativeTorque(this, ref torque, mode); }
        public void AddRelativeTorque(Vector3 torque) { AddRelativeTorque(torque, ForceMode.Force); }
        public void AddRelativeTorque(float x, float y, float z, ForceMode mode) { AddRelativeTorque(new Vector3(x, y, z), mode); }
        public void AddRelativeTorque(float x, float y, float z) { AddRelativeTorque(new Vector3(x, y, z), ForceMode.Force); }

        public void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode)
        {
            INTERNAL_CALL_AddForceAtPosition(this, ref force, ref position, mode);
        }
        public void AddForceAtPosition(Vector3 force, Vector3 position) { AddForceAtPosition(force, position, ForceMode.Force); }

        public void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                      float upwardsModifier, ForceMode mode)
        {
            INTERNAL_CALL_AddExplosionForce(this, explosionForce, ref explosionPosition, explosionRadius, upwardsModifier, mode);
        }
        public void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                      float upwardsModifier)
        {
            AddExplosionForce(explosionForce, explosionPosition, explosionRadius, upwardsModifier, ForceMode.Force);
        }
        public void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius)
        {
            AddExplosionForce(explosionForce, explosionPosition, explosionRadius, 0.0f, ForceMode.Force);
        }

        public Vector3 ClosestPointOnBounds(Vector3 position) { return INTERNAL_CALL_ClosestPointOnBounds(this, ref position); }
        public Vector3 GetRelativePointVelocity(Vector3 relativePoint)
        {
            return INTERNAL_CALL_GetRelativePointVelocity(this, ref relativePoint);
        }
        public Vector3 GetPointVelocity(Vector3 worldPoint) { return INTERNAL_CALL_GetPointVelocity(this, ref worldPoint); }

        public void MovePosition(Vector3 position) { INTERNAL_CALL_MovePosition(this, ref position); }
        public void MoveRotation(Quaternion rot) { INTERNAL_CALL_MoveRotation(this, ref rot); }

        public void Sleep() { INTERNAL_CALL_Sleep(this); }
        public bool IsSleeping() { return INTERNAL_CALL_IsSleeping(this); }
        public void WakeUp() { INTERNAL_CALL_WakeUp(this); }

        public void SetMaxAngularVelocity(float a) { maxAngularVelocity = a; }
    }

    // Pushes its game object's body every fixed step with a world force, a body-space force, a world
    // torque and a body-space torque.
    public partial class ConstantForce : Behaviour
    {
        public ConstantForce()
        {
        }
    }
}
