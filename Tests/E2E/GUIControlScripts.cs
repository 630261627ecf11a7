using System;
using TavikEngine;

// Draws the basic controls with the built-in skin and a picture in the three scale modes, a button whose
// label is cut at its content, and a text field's style with a selection; prints "controls <frame>:
// clicked" when its button is clicked.
public class GUIControlShowcase : MonoBehaviour
{
    public Texture2D picture;
    public Texture2D skinPicture;
    public bool toggled = true;

    void OnGUI()
    {
        GUI.Label(new Rect(20, 16, 280, 24), "Label with the built-in skin");
        GUI.Box(new Rect(20, 48, 280, 56), "Box");
        if (GUI.Button(new Rect(20, 116, 280, 40), "Button"))
        {
            Console.WriteLine("controls " + Time.frameCount + ": clicked");
            Console.Out.Flush();
        }
        toggled = GUI.Toggle(new Rect(20, 168, 130, 24), toggled, "On");
        GUI.Toggle(new Rect(170, 168, 130, 24), false, "Off");
        GUI.DrawTexture(new Rect(20, 210, 80, 80), picture);
        GUI.DrawTexture(new Rect(120, 210, 80, 80), picture, ScaleMode.ScaleAndCrop);
        GUI.DrawTexture(new Rect(220, 210, 80, 80), picture, ScaleMode.ScaleToFit);
        GUI.DrawTexture(new Rect(20, 310, 32, 32), skinPicture);
        GUI.Button(new Rect(20, 360, 120, 36), "A label far too long for it");
        int field = GUIUtility.NextControlID(FocusType.KeyboardTabStop);
        if (Event.current.type == EventType.Repaint)
        {
            GUIUtility.keyboardControl = field;
            GUI.skin.textField.DrawWithTextSelection(new Rect(20, 410, 280, 28), new GUIContent("Selected text here"),
                                                     field, 2, 9);
        }
    }
}
