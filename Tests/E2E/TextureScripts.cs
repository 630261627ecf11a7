using TavikEngine;

// Repaints the texture it is given when it starts: every pixel's channels turn round (red takes blue's
// value, green red's, blue green's), then the bottom row becomes white; the texture is uploaded again.
public class TexturePainter : MonoBehaviour
{
    public Texture2D target;

    void Start()
    {
        Color[] pixels = target.GetPixels();
        for (int i = 0; i < pixels.Length; ++i)
            pixels[i] = new Color(pixels[i].b, pixels[i].r, pixels[i].g, pixels[i].a);
        target.SetPixels(pixels);
        target.SetPixels(0, 0, target.width, 1, new Color[] { Color.white, Color.white, Color.white, Color.white });
        target.Apply();
        Debug.Log("painted " + target.width + "x" + target.height + " " + target.format);
    }
}
