using TavikEngine;

// Shows the named child of whatever enters this trigger and hides it again when it leaves. The child is
// looked up under the entering object, never under this one.
public class ChildRendererToggle : MonoBehaviour
{
    public const string ChildName = "Highlight";

    public void OnTriggerEnter(Collider other)
    {
        ShowChild(other, true);
    }

    public void OnTriggerExit(Collider other)
    {
        ShowChild(other, false);
    }

    static void ShowChild(Collider other, bool shown)
    {
        Transform child = other.transform.Find(ChildName);
        if (child)
            child.gameObject.renderer.enabled = shown;
    }
}
