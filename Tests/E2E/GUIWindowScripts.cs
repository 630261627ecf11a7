using System;
using TavikEngine;

// With the built-in skin: one laid-out window that its title bar drags, holding a row of two buttons, two
// columns of labels (the second boxed), a scroll view taller than its view and a boxed area at its foot.
// Each frame's repaint prints the rectangle its Window call returned, as "window <frame>: x,y wxh".
public class WindowShowcase : MonoBehaviour
{
    const int kWindowID = 1;
    const float kTitleHeight = 20;
    static readonly string[] s_Items = { "Item 1", "Item 2", "Item 3", "Item 4", "Item 5", "Item 6" };

    public GUISkin skin;
    Rect m_Window = new Rect(40, 40, 240, 300);
    Vector2 m_Scroll;
    int m_PrintedFrame;

    void OnGUI()
    {
        GUI.skin = skin;
        m_Window = GUIAutoLayout.Window(kWindowID, m_Window, Contents, "Window");
        if (Event.current.type == EventType.Repaint && m_PrintedFrame != Time.frameCount)
        {
            m_PrintedFrame = Time.frameCount;
            Console.WriteLine(string.Format("window {0}: {1:0.##},{2:0.##} {3:0.##}x{4:0.##}", Time.frameCount,
                                            m_Window.x, m_Window.y, m_Window.width, m_Window.height));
            Console.Out.Flush();
        }
    }

    void Contents(int id)
    {
        GUI.DragWindow(new Rect(0, 0, m_Window.width, kTitleHeight));
        GUIAutoLayout.BeginHorizontal();
        GUIAutoLayout.Button("Left");
        GUIAutoLayout.Button("Right");
        GUIAutoLayout.EndHorizontal();

        GUIAutoLayout.BeginHorizontal();
        GUIAutoLayout.BeginVertical();
        GUIAutoLayout.Label("Column A");
        GUIAutoLayout.Label("Second A");
        GUIAutoLayout.EndVertical();
        GUIAutoLayout.BeginVertical(GUI.skin.box);
        GUIAutoLayout.Label("Column B");
        GUIAutoLayout.Label("Second B");
        GUIAutoLayout.EndVertical();
        GUIAutoLayout.EndHorizontal();

        m_Scroll = GUIAutoLayout.BeginScrollView(m_Scroll, GUIAutoLayout.FixedHeight(100));
        foreach (string item in s_Items)
            GUIAutoLayout.Button(item);
        GUIAutoLayout.EndScrollView();

        // The area stands apart from the flow, at the window's foot.
        GUIAutoLayout.BeginArea(new Rect(8, m_Window.height - 58, m_Window.width - 16, 50), "Area", GUI.skin.box);
        GUIAutoLayout.Space(22);
        GUIAutoLayout.Label("Inside the area");
        GUIAutoLayout.EndArea();
    }
}
