using TavikEngine;

// The steps the screen overlays share: a 1 x 1 texture of a colour, three timed phases (1 rise from the start
// level to the peak, 2 hold the peak, 3 fall to the end level, each ending in the frame its progress passes 1
// with the excess dropped), and textures stretched over the screen.
internal static class OverlayFadeSteps
{
    public static Texture2D MakeTexture(Color colour, out Color[] pixels)
    {
        Texture2D texture = new Texture2D(1, 1);
        pixels = texture.GetPixels();
        for (int i = 0; i < pixels.Length; ++i)
            pixels[i] = colour;
        texture.SetPixels(pixels);
        texture.Apply();
        return texture;
    }

    // 1 / time: a time of 0 gives an infinite rate, which ends its phase in one frame.
    public static float Rate(float time)
    {
        return (float)(1.0 / time);
    }

    // One frame of the phases; true once the fall has ended.
    public static bool Advance(ref int phase, ref float progress, ref float level, float frameTime, float startLevel,
                               float peakLevel, float endLevel, float riseRate, float holdRate, float fallRate)
    {
        switch (phase)
        {
        case 1:
            progress = Progress(progress, frameTime, riseRate);
            level = Mathf.Lerp(startLevel, peakLevel, progress);
            if (progress > 1f)
            {
                phase = 2;
                progress = 0f;
            }
            return false;
        case 2:
            progress = Progress(progress, frameTime, holdRate);
            level = peakLevel;
            if (progress > 1f)
            {
                phase = 3;
                progress = 0f;
            }
            return false;
        case 3:
            progress = Progress(progress, frameTime, fallRate);
            level = Mathf.Lerp(peakLevel, endLevel, progress);
            return progress > 1f;
        }
        return false;
    }

    // A frame time of 0 against an infinite rate is no progress: adding its not-a-number would stop the
    // overlay for good, leaving the screen covered.
    static float Progress(float progress, float frameTime, float rate)
    {
        double step = (double)frameTime * rate;
        if (double.IsNaN(step))
            return progress;
        return (float)(progress + step);
    }

    // The screen's rectangle as it is now.
    public static Rect WholeScreen()
    {
        return new Rect(0f, 0f, Screen.width, Screen.height);
    }

    // A picture stretched over the whole screen at the GUI depth; nothing without one.
    public static void DrawOverScreen(int guiDepth, Texture picture)
    {
        if (!picture)
            return;
        GUI.depth = guiDepth;
        GUI.DrawTexture(WholeScreen(), picture, ScaleMode.StretchToFill, true);
    }

    // Sets the GUI depth, the tint's alpha to the level (left so), and stretches the texture over the rectangle.
    public static void Draw(int guiDepth, float level, Rect rect, Texture texture)
    {
        GUI.depth = guiDepth;
        Color tint = GUI.color;
        tint.a = level;
        GUI.color = tint;
        GUI.DrawTexture(rect, texture, ScaleMode.StretchToFill, true);
    }
}
