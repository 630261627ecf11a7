using TavikEngine;

// A laid-out GUI script standing in for a menu: paints the whole screen at the menus' depth.
public class OverlayTestPainter : MonoBehaviour
{
    public Texture2D picture;
    public int guiDepth = 5;

    void OnGUI()
    {
        GUI.depth = guiDepth;
        if (picture)
            GUI.DrawTexture(new Rect(0, 0, 320, 480), picture);
    }
}
