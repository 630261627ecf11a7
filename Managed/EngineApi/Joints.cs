namespace TavikEngine
{
    // How a configurable joint lets one axis move.
    public enum ConfigurableJointMotion
    {
        Locked = 0,
        Limited = 1,
        Free = 2,
    }

    // How a configurable joint drives its rotation: an X drive with a YZ drive, or one slerp drive.
    public enum RotationDriveMode
    {
        XYAndZ = 0,
        Slerp = 1,
    }

    // How a configurable joint pulls back bodies that drifted too far apart: the simulation knows
    // no projection or the point projection only.
    public enum JointProjectionMode
    {
        None = 0,
        PositionOnly = 1,
    }

    // What a drive pulls towards: bit 1 the target position, bit 2 the target velocity.
    public enum JointDriveMode
    {
        None = 0,
        Position = 1,
        Velocity = 2,
        PositionAndVelocity = 3,
    }

    // A hinge motor: the velocity it drives towards (degrees per second), the most force it may
    // use, and whether it spins freely instead of braking a faster joint.
    public struct JointMotor
    {
        private float m_TargetVelocity;
        private float m_Force;
        private bool m_FreeSpin;

        public float targetVelocity { get { return m_TargetVelocity; } set { m_TargetVelocity = value; } }
        public float force { get { return m_Force; } set { m_Force = value; } }
        public bool freeSpin { get { return m_FreeSpin; } set { m_FreeSpin = value; } }
    }

    // A spring: its constant, its damping and the position it pulls towards.
    public struct JointSpring
    {
        public float spring;
        public float damper;
        public float targetPosition;
    }

    // Angle limits in degrees with their bounciness. The hardness of each side is carried unchanged.
    public struct JointLimits
    {
#pragma warning disable 169

        private float m_Min;
        private float m_MinBounce;
        private float m_MinHardness;
        private float m_Max;
        private float m_MaxBounce;
        private float m_MaxHardness;
#pragma warning restore 169

        public float min { get { return m_Min; } set { m_Min = value; } }
        public float minBounce { get { return m_MinBounce; } set { m_MinBounce = value; } }
        public float max { get { return m_Max; } set { m_Max = value; } }
        public float maxBounce { get { return m_MaxBounce; } set { m_MaxBounce = value; } }
    }

    // A limit that bounces and, with a spring above 0, gives way softly.
    public struct SoftJointLimit
    {
        private float m_Limit;
        private float m_Bouncyness;
        private float m_Spring;
        private float m_Damper;

        public float limit { get { return m_Limit; } set { m_Limit = value; } }
        public float spring { get { return m_Spring; } set { m_Spring = value; } }
        public float damper { get { return m_Damper; } set { m_Damper = value; } }
        public float bouncyness { get { return m_Bouncyness; } set { m_Bouncyness = value; } }
    }

    // A drive: what it pulls towards, its spring and damper, and the most force it may use.
    public struct JointDrive
    {
        private int m_Mode;
        private float m_PositionSpring;
        private float m_PositionDamper;
        private float m_MaximumForce;

        public JointDriveMode mode { get { return (JointDriveMode)m_Mode; } set { m_Mode = (int)value; } }
        public float positionSpring { get { return m_PositionSpring; } set { m_PositionSpring = value; } }
        public float positionDamper { get { return m_PositionDamper; } set { m_PositionDamper = value; } }
        public float maximumForce { get { return m_MaximumForce; } set { m_MaximumForce = value; } }
    }

    // Joins the body of its game object to another body, or to the world.
    public partial class Joint : Component
    {
        public Joint()
        {
        }
    }

    public partial class HingeJoint : Joint
    {
        public HingeJoint()
        {
        }
    }

    public class FixedJoint : Joint
    {
        public FixedJoint()
        {
        }
    }

    public partial class SpringJoint : Joint
    {
        public SpringJoint()
        {
        }
    }

    public partial class CharacterJoint : Joint
    {
        public CharacterJoint()
        {
        }
    }

    public partial class ConfigurableJoint : Joint
    {
        public ConfigurableJoint()
        {
        }
    }
}
