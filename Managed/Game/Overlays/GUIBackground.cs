using TavikEngine;

// A picture stretched over the whole screen for as long as its object lives.
public class GUIBackground : MonoBehaviour
{
    public Texture backgroundTexture;
    public int guiDepth = 50;

    void Awake()
    {
        useGUILayout = false;
    }

    void OnGUI()
    {
        OverlayFadeSteps.DrawOverScreen(guiDepth, backgroundTexture);
    }
}
