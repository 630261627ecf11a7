using TavikEngine;

// In the three-level bundle (Data/ThreeLevels.json): loads the bundle's resources list by path and
// reports what each lookup gives, each line starting with "resources ".
public class ResourceReport : MonoBehaviour
{
    static void Say(string text) { Debug.Log("resources " + text); }

    static string Describe(Object found)
    {
        if (found == null)
            return "null";
        if (found is GameObject)
            return "GameObject " + found.name;
        if (found is Transform)
            return "Transform of " + ((Transform)found).gameObject.name;
        return "asset " + found.name;
    }

    static string Describe(Object[] found)
    {
        string[] parts = new string[found.Length];
        for (int i = 0; i < found.Length; ++i)
            parts[i] = Describe(found[i]);
        return "[" + string.Join(", ", parts) + "]";
    }

    void Start()
    {
        Say("mixed case " + Describe(Resources.Load("Stones/Red")));
        Say("same object " + (Resources.Load("stones/red") == Resources.Load("STONES/RED")));
        Say("component " + Describe(Resources.Load("stones/Red", typeof(Transform))));
        Say("game object " + Describe(Resources.Load("stones/red", typeof(GameObject))));
        Say("missing " + Describe(Resources.Load("stones/blue")));
        Say("all ui " + Describe(Resources.LoadAll("ui")));
        Say("all uix " + Describe(Resources.LoadAll("UIX")));
        Say("all stones " + Describe(Resources.LoadAll("stones", typeof(Transform))));
    }
}
