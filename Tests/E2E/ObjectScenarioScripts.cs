using System;
using System.Collections.Generic;
using TavikEngine;

// Notes the name of every game object whose listener hears "Hear".
public class Listener : MonoBehaviour
{
    static readonly List<string> s_Heard = new List<string>();

    void Hear() { s_Heard.Add(gameObject.name); }

    // The names heard since the last call, in the order they heard.
    public static string Take()
    {
        string heard = string.Join(", ", s_Heard.ToArray());
        s_Heard.Clear();
        return heard;
    }
}

// On the stored crate: references into its own hierarchy and to another stored object.
public class CrateParts : MonoBehaviour
{
    public Transform lid;
    public GameObject self;
    public GameObject other;
}

// Runs the object scenarios once all objects of the level are loaded and prints one line per
// observation, "objects <group> <what>: <value>".
// A script no object holds.
public class NeverPlaced : MonoBehaviour
{
}

public class ObjectScenario : MonoBehaviour
{
    public GameObject crate;       // stored in another data file
    public GameObject shelf;       // inactive, with an active child
    public GameObject hiddenStone; // inactive and tagged
    public GameObject ghost;       // gets hide flags 4 here

    static void Say(string group, string what, object value)
    {
        Console.WriteLine("objects " + group + " " + what + ": " + Text(value));
        Console.Out.Flush();
    }

    static string Text(object value)
    {
        if (value == null)
            return "null";
        if (value is TavikEngine.Object[])
        {
            var names = new List<string>();
            foreach (TavikEngine.Object element in (TavikEngine.Object[])value)
                names.Add(element.name);
            return "[" + string.Join(", ", names.ToArray()) + "]";
        }
        if (value is TavikEngine.Object)
            return ((TavikEngine.Object)value) ? ((TavikEngine.Object)value).name : "null";
        return value.ToString();
    }

    // The value, or the exception the call raised.
    static object Try(Func<object> call)
    {
        try
        {
            return call();
        }
        catch (Exception error)
        {
            return error.GetType().Name + " " + error.Message;
        }
    }

    // Names in alphabetical order, for searches whose order follows loading.
    static string Sorted(TavikEngine.Object[] objects)
    {
        if (objects == null)
            return "null";
        var names = new List<string>();
        foreach (TavikEngine.Object element in objects)
            names.Add(element.name);
        names.Sort(StringComparer.Ordinal);
        return "[" + string.Join(", ", names.ToArray()) + "]";
    }

    GameObject m_Doomed;
    int m_DoomedID;
    int m_Frames;

    // Endless recursion that calls the engine at each level.
    float Deeper(int depth)
    {
        return transform.position.x + GetComponent(typeof(Transform)).transform.position.y + Deeper(depth + 1);
    }

    void Start()
    {
        Say("recursion", "ends in", Try(() => Deeper(0)));
        Say("recursion", "then reads", transform.position == transform.position);
        Tags();
        Children();
        Messages();
        Searches();
        Copies();
        Lifetime();
    }

    void Update()
    {
        // The delayed pass of the first frame has destroyed StoneB by the second.
        if (++m_Frames != 2)
            return;
        Say("lifetime", "next frame alive", (bool)m_Doomed);
        Say("lifetime", "next frame equals null", m_Doomed == null);
        Say("lifetime", "next frame keeps its ID", m_Doomed.GetInstanceID() == m_DoomedID);
        Say("lifetime", "next frame found by name", GameObject.Find("StoneB"));
        Say("lifetime", "next frame with Stone", Sorted(GameObject.FindGameObjectsWithTag("Stone")));
        // Raised inside the engine's managed code and left to the engine's report.
        Say("trace", "outside", new Vector3()[3]);
    }

    void Tags()
    {
        Say("tags", "with Stone", Sorted(GameObject.FindGameObjectsWithTag("Stone")));
        Say("tags", "first Gem", GameObject.FindWithTag("Gem"));
        Say("tags", "inactive reads", hiddenStone.tag);
        Say("tags", "inactive compares", hiddenStone.CompareTag("Stone"));
        Say("tags", "stored compares", crate.transform.CompareTag("Stone"));
        Say("tags", "built-in compares", gameObject.CompareTag("Player"));
        Say("tags", "unknown", Try(() => gameObject.CompareTag("Crystal")));
        Say("tags", "other case", Try(() => gameObject.CompareTag("stone")));
        gameObject.tag = "Gem";
        Say("tags", "first Gem once set", GameObject.FindWithTag("Gem"));
        Say("tags", "with Gem once set", Sorted(GameObject.FindGameObjectsWithTag("Gem")));
    }

    void Children()
    {
        Say("children", "in an inactive parent", shelf.GetComponentInChildren(typeof(Listener)));
        Say("children", "active of an inactive parent", shelf.GetComponentsInChildren(typeof(Listener)));
        Say("children", "all of an inactive parent", shelf.GetComponentsInChildren(typeof(Listener), true));
        Say("children", "in a stored object", crate.GetComponentInChildren(typeof(Listener)));
        Say("children", "active of a stored object", crate.GetComponentsInChildren(typeof(Listener)));
        Say("children", "all of a stored object", crate.GetComponentsInChildren(typeof(Listener), true));
    }

    void Messages()
    {
        Transform jar = shelf.transform.GetChild(0);
        gameObject.BroadcastMessage("Hear");
        Say("messages", "broadcast", Listener.Take());
        jar.gameObject.SendMessageUpwards("Hear");
        Say("messages", "upwards", Listener.Take());
        jar.SendMessageUpwards("Hear", SendMessageOptions.DontRequireReceiver);
        Say("messages", "upwards from a component", Listener.Take());
        shelf.SendMessage("Hear");
        hiddenStone.SendMessage("Hear");
        Say("messages", "to inactive objects", Listener.Take());
        crate.SendMessage("Hear");
        Say("messages", "to a stored object", Listener.Take());
        crate.BroadcastMessage("Hear");
        Say("messages", "broadcast in a stored object", Listener.Take());
    }

    void Searches()
    {
        ghost.hideFlags = (HideFlags)4;
        Say("find", "scene game objects", Sorted(FindObjectsOfType(typeof(GameObject))));
        Say("find", "scene game objects again", Sorted(FindSceneObjectsOfType(typeof(GameObject))));
        Say("find", "with assets", Sorted(FindObjectsOfTypeIncludingAssets(typeof(GameObject))));
        Say("find", "all", Sorted(FindObjectsOfTypeAll(typeof(GameObject))));
        Say("find", "scene listeners", Sorted(FindObjectsOfType(typeof(Listener))));
        Say("find", "listeners with assets", Sorted(FindObjectsOfTypeIncludingAssets(typeof(Listener))));
        Say("find", "first scenario", FindObjectOfType(typeof(ObjectScenario)));
        Say("missing", "first string", Try(() => FindObjectOfType(typeof(string))));
        Say("missing", "first of a script nothing holds", Try(() => FindObjectOfType(typeof(NeverPlaced))));
    }

    void Copies()
    {
        CrateParts stored = (CrateParts)crate.GetComponent(typeof(CrateParts));
        GameObject copy = (GameObject)Instantiate(crate);
        CrateParts parts = (CrateParts)copy.GetComponent(typeof(CrateParts));
        Say("clone", "name", copy);
        Say("clone", "lid", parts.lid.name);
        Say("clone", "lid is the copy's child", parts.lid == copy.transform.Find("Lid"));
        Say("clone", "lid is the stored one", parts.lid == stored.lid);
        Say("clone", "self is the copy", parts.self == copy);
        Say("clone", "other is kept", parts.other == stored.other);
        Say("clone", "stored lid is the stored child", stored.lid == crate.transform.Find("Lid"));
        Say("clone", "stored name", crate);
        Say("clone", "tag", copy.tag);
        Say("clone", "scene game objects", Sorted(FindObjectsOfType(typeof(GameObject))));
        copy.BroadcastMessage("Hear");
        Say("clone", "broadcast", Listener.Take());

        Transform placed = (Transform)Instantiate(crate.transform, new Vector3(3, 0, 0), Quaternion.identity);
        CrateParts placedParts = (CrateParts)placed.GetComponent(typeof(CrateParts));
        Say("clone", "placed name", placed);
        Say("clone", "placed x", placed.position.x);
        Say("clone", "placed lid is its child", placedParts.lid.parent == placed);
    }

    void Lifetime()
    {
        m_Doomed = GameObject.Find("StoneB");
        m_DoomedID = m_Doomed.GetInstanceID();
        Destroy(m_Doomed);
        Say("lifetime", "alive after Destroy", (bool)m_Doomed);
        gameObject.layer = 4;
        gameObject.layer = 32;
        Say("lifetime", "layer after 32", gameObject.layer);
        ghost.hideFlags = (HideFlags)21;
        Say("lifetime", "hide flags after 21", (int)ghost.hideFlags);
    }
}
