using TavikEngine;

// Restyles the GUI elements before the first frame is drawn: the caption's text, the panel's colour
// and inset, then reports what it set.
public class GUIRestyler : MonoBehaviour
{
    void Start()
    {
        GUIText caption = GameObject.Find("Caption").guiText;
        caption.text = "Set by a script";
        GUITexture panel = GameObject.Find("Panel").guiTexture;
        panel.color = new Color(0.5F, 0.25F, 0.5F, 0.5F);
        panel.pixelInset = new Rect(-60, -60, 120, 120);
        print("restyled: " + caption.text + ", panel " + panel.pixelInset.width + " x " + panel.pixelInset.height);
    }
}
