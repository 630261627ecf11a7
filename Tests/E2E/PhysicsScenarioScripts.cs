using System;
using TavikEngine;

// Notes the hits its controller reports; the first of two notes on one controller asks for a push,
// the second one sees whether it was asked for.
public class ControllerHitNotes : MonoBehaviour
{
    public bool pushes;
    public ControllerColliderHit last;
    public bool lastPush;
    public int controllerHits;

    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        last = hit;
        lastPush = hit.push;
        if (pushes)
            hit.push = true;
    }

    void OnControllerControllerHit(ControllerControllerHit hit)
    {
        ++controllerHits;
    }
}

// Drives the colliders, joints, wheels and character controllers of the level loaded from the bundle and
// prints one line per observation, "physics <group> <what>: <value>".
public class PhysicsScenario : MonoBehaviour
{
    public BoxCollider ghost;   // on an inactive game object
    public GameObject door;     // hinged to the kinematic frame
    public GameObject bolted;   // with a fixed joint only

    CharacterController m_Hero;
    CharacterController m_Other;
    int m_Frames;
    bool m_SimpleMoveAgrees = true;

    static void Say(string group, string what, object value)
    {
        Console.WriteLine("physics " + group + " " + what + ": " + Text(value));
        Console.Out.Flush();
    }

    static string Text(object value)
    {
        if (value == null)
            return "null";
        if (value is TavikEngine.Object)
            return ((TavikEngine.Object)value) ? ((TavikEngine.Object)value).name : "null";
        if (value is Vector3)
        {
            Vector3 v = (Vector3)value;
            return v.x + " " + v.y + " " + v.z;
        }
        return value.ToString();
    }

    // The exception the call raised, with its message, or "none".
    static string Raised(Action call)
    {
        try
        {
            call();
            return "none";
        }
        catch (Exception error)
        {
            return error.GetType().Name + " '" + error.Message + "'";
        }
    }

    void Start()
    {
        m_Hero = (CharacterController)GameObject.Find("Hero").GetComponent(typeof(CharacterController));
        m_Other = (CharacterController)GameObject.Find("Other").GetComponent(typeof(CharacterController));
        Colliders();
        Materials();
        Joints();
        WheelInTheAir();
        Destroyed();
    }

    void Colliders()
    {
        GameObject crate = GameObject.Find("Crate");
        Say("colliders", "crate collider", crate.collider.GetType().Name);
        BoxCollider box = (BoxCollider)crate.collider;
        Say("colliders", "crate size", box.size);
        Say("colliders", "crate extents", box.extents);
        box.extents = new Vector3(1, 1, 1);
        Say("colliders", "size from extents", box.size);

        RaycastHit hit;
        bool missed = box.Raycast(new Ray(new Vector3(-10, 20, 10), Vector3.right), out hit, 100);
        Say("colliders", "ray past the crate", missed + " " + Text(hit.collider));
        bool met = box.Raycast(new Ray(new Vector3(-10, 20, 10), Vector3.down), out hit, 100);
        Say("colliders", "ray down onto the crate", met + " " + (hit.collider == box) + " " + hit.distance);

        Say("colliders", "ghost bounds", Text(ghost.bounds.center) + " / " + Text(ghost.bounds.extents));
    }

    void Materials()
    {
        Collider crate = GameObject.Find("Crate").collider;
        Collider barrel = GameObject.Find("Barrel").collider;
        Collider floor = GameObject.Find("Floor").collider;
        PhysicMaterial rubber = crate.sharedMaterial;
        Say("materials", "shared", rubber.name + " " + (barrel.sharedMaterial == rubber));
        PhysicMaterial crateCopy = crate.material;
        PhysicMaterial barrelCopy = barrel.material;
        Say("materials", "copies", crateCopy.name + ", " + barrelCopy.name);
        Say("materials", "read twice is one copy", object.ReferenceEquals(crateCopy, crate.material));
        Say("materials", "two copies", !object.ReferenceEquals(crateCopy, barrelCopy));
        crateCopy.dynamicFriction = 0.1f;
        Say("materials", "shared friction", rubber.name + " " + rubber.dynamicFriction);
        Say("materials", "shared is the copy", object.ReferenceEquals(crate.sharedMaterial, crateCopy));
        Say("materials", "without a material", floor.material.name);
        barrel.sharedMaterial = null;
        Say("materials", "cleared", barrel.sharedMaterial);
        Say("materials", "made without a name", "'" + new PhysicMaterial().name + "'");
    }

    void Joints()
    {
        HingeJoint hinge = door.hingeJoint;
        Say("joints", "door hinge", hinge == door.GetComponent("HingeJoint"));
        Say("joints", "door hinge from a component", door.transform.hingeJoint == hinge);
        Say("joints", "bolted hinge", bolted.hingeJoint);
        Say("joints", "connected", hinge.connectedBody);

        JointMotor motor = new JointMotor();
        motor.targetVelocity = 90;
        motor.force = 12;
        motor.freeSpin = true;
        hinge.motor = motor;
        Say("joints", "motor", hinge.motor.targetVelocity + " " + hinge.motor.force + " " + hinge.motor.freeSpin);

        JointLimits limits = new JointLimits();
        limits.min = 30;
        limits.max = -30;
        limits.minBounce = 0.25f;
        limits.maxBounce = 0.5f;
        hinge.limits = limits;
        JointLimits read = hinge.limits;
        read.max = 45;
        hinge.limits = read;
        JointLimits after = hinge.limits;
        Say("joints", "limits", after.min + " " + after.max + " " + after.minBounce + " " + after.maxBounce);

        Rigidbody frame = hinge.connectedBody;
        hinge.connectedBody = null;
        Say("joints", "joined to the world", hinge.connectedBody);
        hinge.connectedBody = frame;
        Say("joints", "joined again", hinge.connectedBody);
    }

    void WheelInTheAir()
    {
        WheelCollider wheel = (WheelCollider)GameObject.Find("Flying").collider;
        WheelHit hit = new WheelHit();
        hit.force = 7;
        hit.forwardSlip = 2;
        bool grounded = wheel.GetGroundHit(out hit);
        Say("wheels", "in the air", grounded + " " + hit.force + " " + hit.forwardSlip);
    }

    void Destroyed()
    {
        GameObject doomed = new GameObject("Doomed");
        BoxCollider box = (BoxCollider)doomed.AddComponent("BoxCollider");
        CharacterController controller = (CharacterController)doomed.AddComponent("CharacterController");
        doomed.AddComponent("Rigidbody");
        HingeJoint joint = (HingeJoint)doomed.AddComponent("HingeJoint");
        DestroyImmediate(box);
        DestroyImmediate(controller);
        DestroyImmediate(joint);
        Say("destroyed", "collider", Raised(() => { box.size = Vector3.one; }));
        Say("destroyed", "controller", Raised(() => { controller.Move(Vector3.one); }));
        Say("destroyed", "joint", Raised(() => { joint.motor = new JointMotor(); }));
        Say("destroyed", "nothing moved", doomed.transform.position);
        DestroyImmediate(doomed);
    }

    // The controllers move in the frames' updates, so that their hits reach the scripts as in a game.
    void Update()
    {
        ++m_Frames;
        Component[] notes = m_Hero.GetComponents(typeof(ControllerHitNotes));
        ControllerHitNotes first = (ControllerHitNotes)notes[0];
        ControllerHitNotes second = (ControllerHitNotes)notes[1];
        if (m_Frames == 1)
        {
            CollisionFlags flags = m_Hero.Move(new Vector3(0, -0.5f, 0));
            Say("controllers", "onto the floor", (int)flags + " " + (int)m_Hero.collisionFlags + " " + m_Hero.isGrounded);
        }
        else if (m_Frames == 2)
        {
            CollisionFlags flags = m_Hero.Move(new Vector3(3, -0.1f, 0));
            Say("controllers", "into the wall", ((int)flags & 1) + " " + (m_Hero.transform.position.x < 2.5f));
            Say("controllers", "one hit object", first.last != null && object.ReferenceEquals(first.last, second.last));
            Say("controllers", "push seen", first.lastPush + " " + second.lastPush);
        }
        else if (m_Frames <= 5)
        {
            m_SimpleMoveAgrees &= m_Hero.SimpleMove(new Vector3(-1, 0, 0)) == m_Hero.isGrounded;
        }
        else if (m_Frames == 6)
        {
            Say("controllers", "simple move agrees", m_SimpleMoveAgrees + " " + m_Hero.isGrounded);
            m_Hero.Move(new Vector3(-8, -0.1f, 0));
            m_Other.Move(new Vector3(8, -0.1f, 0));
            Say("controllers", "stopped by the other", m_Hero.transform.position.x > m_Other.transform.position.x + 0.5f);
            int controllerHits = 0;
            foreach (ControllerHitNotes note in FindObjectsOfType(typeof(ControllerHitNotes)))
                controllerHits += note.controllerHits;
            Say("controllers", "controller hits", controllerHits);

            WheelCollider wheel = (WheelCollider)GameObject.Find("Rolling").collider;
            WheelHit hit;
            bool grounded = wheel.GetGroundHit(out hit);
            Say("wheels", "on the ground", grounded + " " + Text(hit.collider) + " " + (hit.force > 0) + " " + (hit.normal.y > 0.99f));
            WheelHit slipping = hit;
            slipping.forwardSlip = 3;
            Say("wheels", "forward slip set", slipping.forwardSlip + " " + (slipping.force == hit.force) + " " +
                (slipping.sidewaysSlip == hit.sidewaysSlip) + " " + (slipping.collider == hit.collider));
        }
    }
}
