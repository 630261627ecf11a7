using System;
using TavikEngine;

// Prints the pointer events its OnGUI receives, as "gui <frame>: <type> <x>,<y>" in GUI coordinates,
// and acts as one button covering the screen: a press takes the pointer for its control, and the
// release by the same control prints "gui <frame>: clicked" with whether the control kept the ID it
// had in the layout event.
public class GUIReader : MonoBehaviour
{
    int m_LayoutID;

    void OnGUI()
    {
        Event current = Event.current;
        int id = GUIUtility.NextControlID(FocusType.PointerOnly);
        if (current.type == EventType.Layout)
            m_LayoutID = id;
        if (current.type != EventType.MouseDown && current.type != EventType.MouseUp)
            return;
        Console.WriteLine(string.Format("gui {0}: {1} {2:0.##},{3:0.##}", Time.frameCount, current.type,
                                        current.mousePosition.x, current.mousePosition.y));
        if (current.type == EventType.MouseDown)
        {
            GUIUtility.hotControl = id;
            current.Use();
        }
        else if (GUIUtility.hotControl == id)
        {
            GUIUtility.hotControl = 0;
            current.Use();
            Console.WriteLine(string.Format("gui {0}: clicked {1}", Time.frameCount, id == m_LayoutID));
        }
        Console.Out.Flush();
    }
}
