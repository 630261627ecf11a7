using System;
using TavikEngine;

// Prints the pointer events its OnGUI receives, as "gui <frame>: <type> <x>,<y>" in GUI coordinates.
public class GUIReader : MonoBehaviour
{
    void OnGUI()
    {
        Event current = Event.current;
        if (current.type != EventType.MouseDown && current.type != EventType.MouseUp)
            return;
        Console.WriteLine(string.Format("gui {0}: {1} {2:0.##},{3:0.##}", Time.frameCount, current.type,
                                        current.mousePosition.x, current.mousePosition.y));
        Console.Out.Flush();
    }
}
