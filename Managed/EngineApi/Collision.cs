using System.Collections;
using System.Runtime.InteropServices;

// The records' fields are written by native code only.
#pragma warning disable 649

namespace TavikEngine
{
    // Where a ray met a collider. Native code fills the record in place, collider last.
    [StructLayout(LayoutKind.Sequential)]
    public partial struct RaycastHit
    {
        private Vector3 m_Point;
        private Vector3 m_Normal;
        private int m_FaceID;
        private float m_Distance;
        private Vector2 m_UV;
        private Collider m_Collider;

        public Vector3 point { get { return m_Point; } set { m_Point = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }

        // (1 - (u + v), u, v) of the hit inside its triangle.
        public Vector3 barycentricCoordinate
        {
            get
            {
                float sum = (float)((double)m_UV.x + (double)m_UV.y);
                return new Vector3((float)(1.0 - (double)sum), m_UV.x, m_UV.y);
            }
            set { m_UV = new Vector2(value.y, value.z); }
        }

        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        public int triangleIndex { get { return m_FaceID; } }

        public Vector2 textureCoord { get { return TextureCoordOfSet(0); } }
        public Vector2 textureCoord2 { get { return TextureCoordOfSet(1); } }
        public Vector2 secondaryTextureCoord { get { return TextureCoordOfSet(1); } }

        public Collider collider { get { return m_Collider; } }

        public Rigidbody rigidbody { get { return m_Collider != null ? m_Collider.attachedRigidbody : null; } }

        public Transform transform
        {
            get
            {
                Rigidbody body = rigidbody;
                if (body != null)
                    return body.transform;
                if (m_Collider != null)
                    return m_Collider.transform;
                return null;
            }
        }

        private Vector2 TextureCoordOfSet(int set)
        {
            Vector2 result;
            INTERNAL_CALL_CalculateRaycastTexCoord(out result, m_Collider, ref m_UV, ref m_Point, m_FaceID, set);
            return result;
        }
    }

    // One contact of a collision, oriented for the receiver.
    [StructLayout(LayoutKind.Sequential)]
    public struct ContactPoint
    {
        private Vector3 m_Point;
        private Vector3 m_Normal;
        private Collider m_ThisCollider;
        private Collider m_OtherCollider;

        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        public Collider thisCollider { get { return m_ThisCollider; } }
        public Collider otherCollider { get { return m_OtherCollider; } }
    }

    // What a collision message tells its receiver about the other side. Native code fills the
    // fields by position when it makes the object.
    [StructLayout(LayoutKind.Sequential)]
    public class Collision
    {
        private Vector3 m_RelativeVelocity;
        private Rigidbody m_Rigidbody;
        private Collider m_Collider;
        private ContactPoint[] m_Contacts;

        public Collision()
        {
        }

        public Vector3 relativeVelocity { get { return m_RelativeVelocity; } }
        public Rigidbody rigidbody { get { return m_Rigidbody; } }
        public Collider collider { get { return m_Collider; } }

        public Transform transform { get { return rigidbody != null ? rigidbody.transform : collider.transform; } }
        public GameObject gameObject { get { return m_Rigidbody != null ? m_Rigidbody.gameObject : m_Collider.gameObject; } }

        public ContactPoint[] contacts { get { return m_Contacts; } }

        public IEnumerator GetEnumerator() { return contacts.GetEnumerator(); }

        public Vector3 relativeVelocityAlias { get { return m_RelativeVelocity; } }
        public Vector3 emptyForce { get { return Vector3.zero; } }

        public Component other { get { return m_Rigidbody != null ? (Component)m_Rigidbody : (Component)m_Collider; } }
    }
}
