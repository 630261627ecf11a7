using System.Runtime.InteropServices;

// The hit records' fields are written by native code only.
#pragma warning disable 649

namespace TavikEngine
{
    // What a controller's move touched.
    public enum CollisionFlags
    {
        None = 0,
        Sides = 1,
        Above = 2,
        Below = 4,
    }

    // An upright capsule moved by explicit motions, sliding along what it meets.
    public partial class CharacterController : Collider
    {
        public CharacterController()
        {
        }

        public CollisionFlags Move(Vector3 motion) { return INTERNAL_CALL_Move(this, ref motion); }
        public bool SimpleMove(Vector3 speed) { return INTERNAL_CALL_SimpleMove(this, ref speed); }
    }

    // A shape a controller ran into, handed to "OnControllerColliderHit"; a handler may ask for a push.
    [StructLayout(LayoutKind.Sequential)]
    public class ControllerColliderHit
    {
        private CharacterController m_Controller;
        private Collider m_Collider;
        private Vector3 m_Point;
        private Vector3 m_Normal;
        private Vector3 m_MoveDirection;
        private float m_MoveLength;
        private bool m_Push;

        public ControllerColliderHit()
        {
        }

        public CharacterController controller { get { return m_Controller; } }
        public Collider collider { get { return m_Collider; } }
        public Rigidbody rigidbody { get { return m_Collider.attachedRigidbody; } }
        public GameObject gameObject { get { return m_Collider.gameObject; } }
        public Transform transform { get { return m_Collider.transform; } }
        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        public Vector3 moveDirection { get { return m_MoveDirection; } }
        public float moveLength { get { return m_MoveLength; } }
        public bool push { get { return m_Push; } set { m_Push = value; } }
    }

    // Two controllers meeting; the engine never sends one.
    [StructLayout(LayoutKind.Sequential)]
    public class ControllerControllerHit
    {
        private CharacterController m_Controller;
        private CharacterController m_Other;
        private bool m_Push;

        public ControllerControllerHit()
        {
        }

        public CharacterController controller { get { return m_Controller; } }
        public CharacterController other { get { return m_Other; } }
        public bool push { get { return m_Push; } set { m_Push = value; } }
    }
}
