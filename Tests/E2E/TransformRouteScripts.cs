using System;
using TavikEngine;

// Drives B (a child of A at (0, 0, 0), with a child D and a drawn cube) by the route named in its field: one
// way of writing local values or father links. In every frame it checks that the world values B and D answer
// agree with their fathers' and their own local values, and that B's cube was drawn exactly when its bounds
// lay well inside the view of the camera (at (100, 20, -10), looking at C's column). It prints
// "route off <what> at frame <n>" at the first disagreement of each kind, and "route checked 20 frames".
public class RouteProbe : MonoBehaviour
{
    public string route;
    Transform m_A;
    Transform m_B;
    Transform m_C;
    Transform m_D;
    Transform m_Template;
    int m_Frame;
    int m_Checked;
    // Whether B's cube should be drawn in the frame just checked: 1 yes, 0 no, -1 too near the view's edge.
    int m_ExpectedDrawn = -1;
    System.Collections.Hashtable m_Reported = new System.Collections.Hashtable();

    void Start()
    {
        m_A = GameObject.Find("A").transform;
        m_B = GameObject.Find("B").transform;
        m_C = GameObject.Find("C").transform;
        m_D = GameObject.Find("D").transform;
        // A turned and scaled, so that no local value reads as a world one.
        m_A.localRotation = Quaternion.Euler(0, 30, 0);
        m_A.localScale = new Vector3(2, 2, 2);
        if (route == "vector curves" || route == "additive curves" || route == "physics curves")
        {
            Animation animation = (Animation)m_A.gameObject.AddComponent(typeof(Animation));
            animation.AddClip(RiseClip(), "Rise");
            animation["Rise"].blendMode = route == "additive curves" ? AnimationBlendMode.Additive : AnimationBlendMode.Blend;
            if (route == "physics curves")
            {
                Rigidbody body = (Rigidbody)m_B.gameObject.AddComponent(typeof(Rigidbody));
                body.isKinematic = true;
                animation.animatePhysics = true;
            }
            animation.Play("Rise");
        }
        else if (route == "falling body" || route == "interpolated body" || route == "extrapolated body")
        {
            Rigidbody body = (Rigidbody)m_B.gameObject.AddComponent(typeof(Rigidbody));
            body.velocity = new Vector3(0, 30, 0);
            body.angularVelocity = new Vector3(1, 2, 3);
            body.interpolation = route == "interpolated body" ? RigidbodyInterpolation.Interpolate
                               : route == "extrapolated body" ? RigidbodyInterpolation.Extrapolate
                                                              : RigidbodyInterpolation.None;
        }
        else if (route == "character controller")
            m_B.gameObject.AddComponent(typeof(CharacterController));
        else if (route == "instantiated copy")
            m_Template = m_B;
    }

    // A rises 2 along x and B 40 along y within 2 s, through the camera's view once B is under C.
    static AnimationClip RiseClip()
    {
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, 0, 2, 2));
        clip.SetCurve("", typeof(Transform), "localPosition.y", AnimationCurve.Linear(0, 0, 2, 0));
        clip.SetCurve("", typeof(Transform), "localPosition.z", AnimationCurve.Linear(0, 0, 2, 0));
        clip.SetCurve("B", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, 0, 2, 0));
        clip.SetCurve("B", typeof(Transform), "localPosition.y", AnimationCurve.Linear(0, 0, 2, 20));
        clip.SetCurve("B", typeof(Transform), "localPosition.z", AnimationCurve.Linear(0, 0, 2, 0));
        return clip;
    }

    void Update()
    {
        ++m_Frame;
        // The cube's drawing of the last frame against what its bounds said then.
        if (m_ExpectedDrawn >= 0 && m_B.renderer.isVisible != (m_ExpectedDrawn == 1))
            Report("B drawn " + m_B.renderer.isVisible);
        float t = Time.time;
        if (route == "vector curves" || route == "additive curves" || route == "physics curves")
        {
            if (m_Frame == 3)
                m_B.parent = m_C;
        }
        else if (route == "sampled clip")
        {
            m_A.gameObject.SampleAnimation(RiseClip(), t);
            if (m_Frame == 3)
                m_A.position = new Vector3(98, 0, 0);
        }
        else if (route == "character controller")
        {
            CharacterController controller = (CharacterController)m_B.GetComponent(typeof(CharacterController));
            controller.Move(new Vector3(0.5F, 0.3F, 0));
            if (m_Frame == 3)
                m_B.parent = m_C;
        }
        else if (route == "script setters")
        {
            m_B.parent = m_Frame % 2 == 0 ? m_C : m_A;
            m_B.localPosition = new Vector3(0, 10 * t, 0);
            m_B.localRotation = Quaternion.Euler(0, 10 * t, 0);
            m_B.localScale = new Vector3(1, 1 + t, 1);
            if (m_Frame % 3 == 0)
                m_B.position = new Vector3(100, 20 * t, 0);
            if (m_Frame % 5 == 0)
                m_B.rotation = Quaternion.Euler(10 * t, 0, 0);
            m_B.RotateAround(new Vector3(100, 0, 0), new Vector3(0, 0, 1), 5);
            m_B.RotateAroundLocal(new Vector3(1, 0, 0), 0.1F);
            if (m_Frame % 4 == 0)
                m_B.parent.DetachChildren();
        }
        else if (route == "instantiated copy")
        {
            Transform copy = (Transform)Instantiate(m_Template, new Vector3(100, 20 * t, 0), Quaternion.identity);
            copy.parent = m_Frame % 2 == 0 ? m_C : m_A;
            if (m_B != m_Template)
                Destroy(m_B.gameObject);
            m_B = copy;
            m_D = copy.GetChild(0);
        }
        else if (m_Frame == 3)
            m_B.parent = m_C;
    }

    void LateUpdate()
    {
        Check("B", m_B);
        Check("D", m_D);
        Bounds bounds = m_B.renderer.bounds;
        if (!Near(bounds.center, m_B.position))
            Report("B bounds at " + bounds.center + " for " + m_B.position);
        // Well inside or well outside the view: bounds grown by 1 and the centre alone agree.
        Plane[] planes = GeometryUtility.CalculateFrustumPlanes(Camera.main);
        bool grown = GeometryUtility.TestPlanesAABB(planes, new Bounds(bounds.center, bounds.size + new Vector3(2, 2, 2)));
        bool centre = GeometryUtility.TestPlanesAABB(planes, new Bounds(bounds.center, Vector3.zero));
        m_ExpectedDrawn = grown == centre ? (centre ? 1 : 0) : -1;
        if (++m_Checked == 20)
            Console.WriteLine("route checked 20 frames");
    }


    // Against the father's world values composed with the local ones.
    void Check(string name, Transform t)
    {
        Transform father = t.parent;
        Vector3 local = t.localPosition;
        Vector3 onePoint = local + t.localRotation * Vector3.Scale(t.localScale, new Vector3(1, 1, 1));
        Vector3 position = father != null ? father.TransformPoint(local) : local;
        Vector3 point = father != null ? father.TransformPoint(onePoint) : onePoint;
        Quaternion rotation = father != null ? father.rotation * t.localRotation : t.localRotation;
        if (!Near(t.position, position))
            Report(name + " position " + t.position + " for " + position);
        if (Quaternion.Angle(t.rotation, rotation) > 0.1F)
            Report(name + " rotation " + t.rotation.eulerAngles + " for " + rotation.eulerAngles);
        if (!Near(t.localToWorldMatrix.MultiplyPoint(new Vector3(1, 1, 1)), point))
            Report(name + " matrix");
        if (!Near(t.TransformPoint(new Vector3(1, 1, 1)), point))
            Report(name + " point");
    }

    static bool Near(Vector3 a, Vector3 b) { return (a - b).magnitude < 0.01F; }

    void Report(string what)
    {
        string kind = what.Split(' ')[0] + " " + what.Split(' ')[1];
        if (m_Reported.ContainsKey(kind))
            return;
        m_Reported[kind] = true;
        Console.WriteLine("route off " + what + " at frame " + m_Frame);
        Console.Out.Flush();
    }
}
