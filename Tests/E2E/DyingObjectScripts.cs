using System;
using System.Collections.Generic;
using TavikEngine;

// Scripts of Data/DyingObjects.json: OnDisable handlers that change the game object being destroyed
// under them. Each prints "dying <case>: <outcome>".
public static class DyingLog
{
    public static void Say(string what, object value)
    {
        Console.WriteLine("dying " + what + ": " + value);
        Console.Out.Flush();
    }
}

// A component for the changes to add or destroy.
public class DyingHelper : MonoBehaviour
{
}

// Added by a change: says so if it wakes.
public class DyingMarker : MonoBehaviour
{
    void Awake() { DyingLog.Say("marker", "awake on " + name); }
}

// Makes its change to the target when it is switched off, and says what it saw afterwards.
public class DyingChange : MonoBehaviour
{
    public string label = "";
    public string change = "";
    public GameObject target;

    void OnDisable()
    {
        string outcome;
        switch (change)
        {
            case "add native":
                outcome = Added(target.AddComponent(typeof(MeshFilter)));
                break;
            case "add script":
                outcome = Added(target.AddComponent(typeof(DyingMarker)));
                break;
            case "destroy object":
                DestroyImmediate(target);
                outcome = "still there " + (target != null);
                break;
            case "destroy object later":
                Destroy(target);
                outcome = "still there " + (target != null);
                break;
            case "destroy this":
                DestroyImmediate(this);
                outcome = "done";
                break;
            case "destroy helper":
                DestroyImmediate(target.GetComponent(typeof(DyingHelper)));
                outcome = "helper " + (target.GetComponent(typeof(DyingHelper)) != null);
                break;
            case "activate":
                target.active = true;
                outcome = "active " + target.active;
                break;
            default:
                return;
        }
        DyingLog.Say(label, outcome);
    }

    static string Added(Component added) { return added == null ? "refused" : "added"; }
}

// Destroys game objects whose OnDisable changes them, each way, and checks on the next frames that they
// are gone and play goes on; then does it again by loading the next level.
public class DyingScenario : MonoBehaviour
{
    // Changes made by the dying object's own script.
    static readonly string[] s_OwnChanges = {
        "add native", "add script", "destroy object", "destroy object later", "destroy this", "destroy helper",
        "activate",
    };
    // Changes a dying child's script makes to the dying parent, or to itself.
    static readonly string[] s_ChildChanges = { "add native", "add script", "destroy object", "activate" };

    readonly List<GameObject> m_Made = new List<GameObject>();
    int m_Frame;

    GameObject Make(string name)
    {
        GameObject made = new GameObject(name);
        made.AddComponent(typeof(DyingHelper));
        m_Made.Add(made);
        return made;
    }

    static void Change(GameObject on, string label, string change, GameObject target)
    {
        DyingChange script = (DyingChange)on.AddComponent(typeof(DyingChange));
        script.label = label;
        script.change = change;
        script.target = target;
    }

    // The objects of each case under the destruction given; returns the roots to destroy.
    List<GameObject> MakeCases(string how)
    {
        List<GameObject> roots = new List<GameObject>();
        foreach (string change in s_OwnChanges)
        {
            GameObject own = Make("Own");
            Change(own, how + " own " + change, change, own);
            roots.Add(own);
        }
        foreach (string change in s_ChildChanges)
            foreach (bool toParent in new bool[] { true, false })
            {
                GameObject parent = Make("Parent");
                GameObject child = Make("Child");
                child.transform.parent = parent.transform;
                Change(child, how + " child's " + change + (toParent ? " to its parent" : " to itself"), change,
                       toParent ? parent : child);
                roots.Add(parent);
            }
        // The parent's script destroys its child while the parent goes.
        GameObject father = Make("Father");
        GameObject son = Make("Son");
        son.transform.parent = father.transform;
        Change(father, how + " own destroy object on its child", "destroy object", son);
        roots.Add(father);
        return roots;
    }

    void Start()
    {
        foreach (GameObject root in MakeCases("DestroyImmediate"))
            DestroyImmediate(root);
        foreach (GameObject root in MakeCases("Destroy"))
            Destroy(root);
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 3)
        {
            int left = 0;
            foreach (GameObject made in m_Made)
                if (made != null)
                    ++left;
            DyingLog.Say("left after two frames", left);
            DyingLog.Say("found by name", GameObject.Find("Scenario").name);
            m_Made.Clear();
        }
        else if (m_Frame == 4)
        {
            foreach (string change in s_OwnChanges)
            {
                GameObject own = Make("Unloaded");
                Change(own, "level load own " + change, change, own);
            }
            Application.LoadLevel(1);
        }
    }
}

// In the level loaded after the scenario: play goes on there.
public class DyingAftermath : MonoBehaviour
{
    int m_Frame;

    void Update()
    {
        if (++m_Frame != 3)
            return;
        int left = 0;
        foreach (GameObject found in FindObjectsOfType(typeof(GameObject)))
            if (found.name == "Unloaded")
                ++left;
        DyingLog.Say("left after the load", left);
        DyingLog.Say("found by name", GameObject.Find("Aftermath").name);
    }
}
