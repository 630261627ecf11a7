using TavikEngine;

// The throw box of the aiming marker it sits on, drawn on the screen: it shows only while that marker waits
// for a throw, and stays where the throw control tests fingers however the match camera turns.
public class ThrowAreaPicture : MonoBehaviour
{
    public Texture areaTexture;
    // Behind the heads-up display's lines and behind every menu.
    public int guiDepth = 60;
    // Made from the marker's throw box on waking, so that no scene value can move it off the box.
    Rect area;

    public void Awake()
    {
        useGUILayout = false;
        // Touch pixels have their origin at the bottom left, GUI pixels at the top left.
        Rect box = ((ThrowControl)GetComponent("ThrowControl")).throwBox;
        area = new Rect(box.x, Screen.height - box.y - box.height, box.width, box.height);
    }

    public void OnGUI()
    {
        GUI.depth = guiDepth;
        MatchScreenSupport.DrawPicture(area, areaTexture);
    }
}
