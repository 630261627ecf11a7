using TavikEngine;

// Labels beside the pointer: its GUI position, the same with y pointing up, and the way back to the last release.
public class GUIEventDebug : MonoBehaviour
{
    const string PositionSuffix = " gui";
    const string FlippedSuffix = " screen";

    public Vector2 lastReleasePosition = new Vector2(0f, 0f);

    void OnGUI()
    {
        Event current = Event.current;
        if (current.type == EventType.MouseUp)
            lastReleasePosition = current.mousePosition;
        Vector2 p = current.mousePosition;
        Vector2 delta = lastReleasePosition - p;
        GUI.Label(new Rect(p.x + 15f, p.y - 15f, 100f, 20f), p.ToString() + PositionSuffix);
        Vector2 flipped = new Vector2(p.x, Screen.height - p.y);
        GUI.Label(new Rect(p.x + 15f, p.y, 100f, 20f), flipped.ToString() + FlippedSuffix);
        GUI.Label(new Rect(p.x + 15f, p.y + 15f, 100f, 20f), delta.ToString());
    }
}
