using System;
using TavikEngine;

// With the built-in skin (the data folder holds it through the skin field): a title, a column of buttons, a grid of buttons in two columns and a closing label, all placed by the
// automatic layout from their contents and the built-in skin.
public class GUILayoutShowcase : MonoBehaviour
{
    static readonly string[] s_Cells = { "One", "Two", "Three", "Four", "Five" };

    static Rect Request(string text, GUIStyle style)
    {
        return GUILayoutUtility.GetRect(new GUIContent(text), style);
    }

    public GUISkin skin;

    void OnGUI()
    {
        GUI.skin = skin;
        GUIStyle label = GUI.skin.label;
        GUIStyle button = GUI.skin.button;
        GUI.Label(Request("Automatic layout", label), "Automatic layout", label);
        for (int i = 0; i < 3; ++i)
            GUI.Button(Request("Button " + i, button), "Button " + i, button);
        GUIContent[] cells = GUIContent.FromTexts(s_Cells);
        Rect grid = GUILayoutGridEntry.GetRect(cells, 2, button, null);
        if (grid.width > 0)
        {
            int spacing = Math.Max(button.margin.left, button.margin.right);
            float cellWidth = (grid.width - spacing) / 2;
            float cellHeight = (grid.height - 2 * Math.Max(button.margin.top, button.margin.bottom)) / 3;
            for (int i = 0; i < cells.Length; ++i)
                GUI.Button(new Rect(grid.x + (i % 2) * (cellWidth + spacing),
                                    grid.y + (i / 2) * (cellHeight + Math.Max(button.margin.top, button.margin.bottom)),
                                    cellWidth, cellHeight), cells[i], button);
        }
        GUI.Label(Request("Below the grid", label), "Below the grid", label);
    }
}

// With the built-in skin: a single-line field whose editor, once a tap has focused it, selects characters 2 to 9, and a
// password field drawn masked.
public class TextFieldShowcase : MonoBehaviour
{
    public string text = "Selected text here";
    public string password = "secret";
    public GUISkin skin;
    bool m_Selected;

    void OnGUI()
    {
        GUI.skin = skin;
        GUI.Label(new Rect(20, 16, 280, 24), "Text field");
        text = GUI.TextField(new Rect(20, 48, 280, 28), text);
        GUI.Label(new Rect(20, 96, 280, 24), "Password");
        password = GUI.PasswordField(new Rect(20, 128, 280, 28), password, '*');
        if (m_Selected || GUIUtility.keyboardControl == 0)
            return;
        TextEditor editor = (TextEditor)GUIUtility.ExistingStateObject(typeof(TextEditor), GUIUtility.keyboardControl);
        if (editor == null)
            return;
        editor.selectIndex = 2;
        editor.cursorIndex = 9;
        m_Selected = true;
    }
}
