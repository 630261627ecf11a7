using TavikEngine;

// A white title and a class-wide board of seven green lines that other scripts fill.
public class GUITextPanel : MonoBehaviour
{
    // Shared by every panel, and kept across level loads.
    public static string[] lines = new string[7];

    // The last two lines stand well below the first five.
    static readonly float[] s_LineTops = { 35f, 50f, 65f, 80f, 95f, 270f, 285f };

    public string title;
    public int guiDepth = 10;

    void Awake()
    {
        useGUILayout = false;
    }

    void OnGUI()
    {
        GUI.depth = guiDepth;
        GUI.color = new Color(1f, 1f, 1f, 1f);
        GUI.Label(new Rect(20f, 15f, 500f, 20f), title);
        GUI.color = new Color(0f, 0.9f, 0f, 1f);
        for (int i = 0; i < s_LineTops.Length; ++i)
            GUI.Label(new Rect(20f, s_LineTops[i], 500f, 20f), lines[i]);
    }
}
