using System;
using TavikEngine;

// Scripts of the hierarchy runs: loading with scripts that destroy themselves, parent loops in damaged
// files and very deep chains. Each prints "hierarchy <what>" lines.
static class HierarchyLog
{
    public static void Say(string what)
    {
        Console.WriteLine("hierarchy " + what);
        Console.Out.Flush();
    }
}

// Destroys itself in Awake, while its level loads.
public class AwakeSelfDestroyer : MonoBehaviour
{
    void Awake()
    {
        HierarchyLog.Say(gameObject.name + " destroys its script");
        TavikEngine.Object.DestroyImmediate(this);
    }
}

// Tells, on its first frame, how many components its game object holds.
public class ComponentCounter : MonoBehaviour
{
    void Start() { HierarchyLog.Say(gameObject.name + " holds " + GetComponents(typeof(Component)).Length); }
}

// Tells where the two objects of a parent loop ended up.
public class LoopReader : MonoBehaviour
{
    void Start()
    {
        foreach (string name in new string[] { "LoopA", "LoopB" })
        {
            Transform looped = GameObject.Find(name).transform;
            HierarchyLog.Say(name + " at " + looped.position + " under " +
                             (looped.parent != null ? looped.parent.name : "nothing"));
        }
    }
}

// Moves LoopA of a damaged child list, then tells where the three objects ended up and whom each lists.
public class ChildLoopReader : MonoBehaviour
{
    void Start()
    {
        GameObject.Find("LoopA").transform.position = new Vector3(10, 0, 0);
        foreach (string name in new string[] { "LoopA", "LoopB", "LoopC" })
        {
            Transform looped = GameObject.Find(name).transform;
            string children = "";
            foreach (Transform child in looped)
                children += " " + child.name;
            HierarchyLog.Say(name + " at " + looped.position + " under " +
                             (looped.parent != null ? looped.parent.name : "nothing") + ", listing" +
                             (children.Length > 0 ? children : " nothing"));
        }
    }
}

// Reads the world values at the bottom of a deep chain, moves its root, then destroys the chain from
// the root and checks that the bottom went with it: one step a frame.
static class ChainSteps
{
    public static void Step(int frame, string bottomName)
    {
        if (frame == 1)
        {
            Transform bottom = GameObject.Find(bottomName).transform;
            HierarchyLog.Say("bottom at " + bottom.position);
            HierarchyLog.Say("bottom matrix at " + bottom.localToWorldMatrix.MultiplyPoint(Vector3.zero));
            HierarchyLog.Say("bottom scale " + bottom.lossyScale);
            HierarchyLog.Say("bottom inverse " + bottom.InverseTransformPoint(bottom.position));
            bottom.root.position = new Vector3(5, 0, 0);
            HierarchyLog.Say("bottom moved to " + bottom.position);
        }
        else if (frame == 2)
            TavikEngine.Object.Destroy(GameObject.Find(bottomName).transform.root.gameObject);
        else if (frame == 3)
            HierarchyLog.Say("bottom after destroy " + (GameObject.Find(bottomName) == null ? "gone" : "still there"));
    }
}

// Probes the chain of the level, whose deepest link is "Bottom".
public class ChainProbe : MonoBehaviour
{
    int m_Frame;

    void Update() { ChainSteps.Step(++m_Frame, "Bottom"); }
}

// Builds chains of links named PREFIX0 (the root) to PREFIX(links - 1), each one unit above its father, one
// link at a time as a script does: from the top down (each new link hung under the last one) or from the
// bottom up (the chain so far hung under each new link, its world position kept).
static class ChainBuilding
{
    public static Transform Build(string prefix, int links)
    {
        Transform chainTop = null;
        Transform chainBottom = null;
        for (int i = 0; i < links; ++i)
        {
            Transform link = new GameObject(prefix + i).transform;
            if (chainBottom != null)
            {
                link.parent = chainBottom;
                link.localPosition = new Vector3(0, 1, 0);
            }
            else
                chainTop = link;
            chainBottom = link;
        }
        return chainTop;
    }

    public static Transform BuildBottomUp(string prefix, int links)
    {
        Transform chainTop = null;
        for (int i = links - 1; i >= 0; --i)
        {
            Transform link = new GameObject(prefix + i).transform;
            link.position = new Vector3(0, i, 0);
            if (chainTop != null)
                chainTop.parent = link;
            chainTop = link;
        }
        return chainTop;
    }
}

// Builds a chain of 100,000 links from the bottom up and probes it.
public class ChainBuilder : MonoBehaviour
{
    const int kLinks = 100000;
    int m_Frame;

    void Awake()
    {
        ChainBuilding.BuildBottomUp("Built", kLinks);
        HierarchyLog.Say("built " + kLinks + " links");
    }

    void Update() { ChainSteps.Step(++m_Frame, "Built" + (kLinks - 1)); }
}

// Says which receivers a broadcast reached, in the order it reached them.
public class WalkReceiver : MonoBehaviour
{
    void Touch(string what) { HierarchyLog.Say(what + " reached " + name); }
}

// Builds a chain of 100,000 links with receivers at the root, the middle and the bottom, then walks it
// from the root in its first frame, by the walk named in its field: "broadcast" (a script message),
// "components" (the component searches, also through an inactive middle link), "paths" (path searches
// down and up the whole chain), "binding" (an animation curve bound at the bottom, read a frame later),
// "body" (a body added at the root, which tells every link's colliders to rebuild) or "active" (the whole
// chain made inactive and active again).
public class DeepWalks : MonoBehaviour
{
    const int kLinks = 100000;
    public string walk;
    Transform m_Root;
    Transform m_Bottom;
    GameObject m_Middle;
    string m_DownPath;
    int m_Frame;

    void Awake()
    {
        m_Root = ChainBuilding.Build("Deep", kLinks);
        m_Bottom = GameObject.Find("Deep" + (kLinks - 1)).transform;
        m_Middle = GameObject.Find("Deep" + kLinks / 2);
        System.Text.StringBuilder down = new System.Text.StringBuilder("Deep1");
        for (int i = 2; i < kLinks; ++i)
            down.Append("/Deep").Append(i);
        m_DownPath = down.ToString();
        foreach (GameObject receiver in new GameObject[] { m_Root.gameObject, m_Middle, m_Bottom.gameObject })
            receiver.AddComponent(typeof(WalkReceiver));
    }

    static string Names(Component[] components)
    {
        string names = "";
        foreach (Component component in components)
            names += (names.Length == 0 ? "" : " ") + component.name;
        return names;
    }

    void Update()
    {
        ++m_Frame;
        if (walk == "broadcast" && m_Frame == 1)
            m_Root.gameObject.BroadcastMessage("Touch", "broadcast");
        else if (walk == "components" && m_Frame == 1)
        {
            HierarchyLog.Say("found " + Names(m_Root.GetComponentsInChildren(typeof(WalkReceiver))));
            m_Middle.active = false;
            HierarchyLog.Say("found active " + Names(m_Root.GetComponentsInChildren(typeof(WalkReceiver))));
            HierarchyLog.Say("found with inactive " + Names(m_Root.GetComponentsInChildren(typeof(WalkReceiver), true)));
            HierarchyLog.Say("first below the root " +
                             m_Root.GetChild(0).GetComponentInChildren(typeof(WalkReceiver)).name);
            m_Middle.active = true;
        }
        else if (walk == "paths" && m_Frame == 1)
        {
            HierarchyLog.Say("find " + m_Root.Find(m_DownPath).name);
            HierarchyLog.Say("find child " + m_Root.FindChild(m_DownPath).name);
            System.Text.StringBuilder up = new System.Text.StringBuilder();
            for (int i = 1; i < kLinks; ++i)
                up.Append("../");
            HierarchyLog.Say("find up " + m_Bottom.Find(up + "Deep1").name);
            HierarchyLog.Say("find from the top " + GameObject.Find("/Deep0/" + m_DownPath).name);
        }
        else if (walk == "binding" && m_Frame == 1)
        {
            AnimationClip clip = new AnimationClip();
            clip.SetCurve(m_DownPath, typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, 4, 1, 4));
            clip.SetCurve(m_DownPath, typeof(Transform), "localPosition.y", AnimationCurve.Linear(0, 1, 1, 1));
            clip.SetCurve(m_DownPath, typeof(Transform), "localPosition.z", AnimationCurve.Linear(0, 0, 1, 0));
            Animation animation = (Animation)m_Root.gameObject.AddComponent(typeof(Animation));
            animation.AddClip(clip, "Deep");
            animation.Play("Deep");
        }
        else if (walk == "binding" && m_Frame == 2)
            HierarchyLog.Say("animated bottom at " + m_Bottom.localPosition + ", world " + m_Bottom.position);
        else if (walk == "active" && m_Frame == 1)
        {
            m_Root.gameObject.SetActiveRecursively(false);
            HierarchyLog.Say("inactive " + m_Root.gameObject.active + " " + m_Middle.active + " " +
                             m_Bottom.gameObject.active);
            m_Root.gameObject.SetActiveRecursively(true);
            HierarchyLog.Say("active " + m_Root.gameObject.active + " " + m_Middle.active + " " +
                             m_Bottom.gameObject.active);
        }
        else if (walk == "body" && m_Frame == 1)
        {
            m_Root.gameObject.AddComponent(typeof(Rigidbody));
            HierarchyLog.Say("body added at the root, bottom at " + m_Bottom.position);
        }
    }
}
