using TavikEngine;

// ScriptedSky.json's camera script: gives the level its skybox at start, and after each rendering
// draws the overlay texture over the left of the screen with the default colour and material.
public class SkyAndOverlay : MonoBehaviour
{
    public Material sky;
    public Texture2D overlay;

    void Start()
    {
        RenderSettings.skybox = sky;
    }

    void OnPostRender()
    {
        GL.PushMatrix();
        GL.LoadPixelMatrix();
        Graphics.DrawTexture(new Rect(16F, 176F, 128F, 128F), overlay);
        GL.PopMatrix();
    }
}
