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

// Builds a chain of 100,000 links (each one unit above its father) and probes it. Segments are chained
// at their own depth first, so the build does not walk the whole chain for every link.
public class ChainBuilder : MonoBehaviour
{
    const int kLinks = 100000;
    const int kSegment = 250;
    int m_Frame;

    void Awake()
    {
        Transform chainBottom = null;
        for (int segment = 0; segment < kLinks / kSegment; ++segment)
        {
            Transform segmentTop = null;
            Transform segmentBottom = null;
            for (int i = 0; i < kSegment; ++i)
            {
                Transform link = new GameObject("Built" + (segment * kSegment + i)).transform;
                if (segmentBottom != null)
                {
                    link.parent = segmentBottom;
                    link.localPosition = new Vector3(0, 1, 0);
                }
                else
                    segmentTop = link;
                segmentBottom = link;
            }
            if (chainBottom != null)
            {
                segmentTop.parent = chainBottom;
                segmentTop.localPosition = new Vector3(0, 1, 0);
            }
            chainBottom = segmentBottom;
        }
        HierarchyLog.Say("built " + kLinks + " links");
    }

    void Update() { ChainSteps.Step(++m_Frame, "Built" + (kLinks - 1)); }
}
