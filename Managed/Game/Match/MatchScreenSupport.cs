using TavikEngine;

// What the match's screens share: the controller lookup, the running totals, the colour swatches and
// their pictures.
public static class MatchScreenSupport
{
    // The tagged object's controller component; null when the object carries none. Another class answering
    // to the name is an invalid cast; a missing tagged object fails at once.
    public static GameControlScript FindController()
    {
        GameObject holder = GameObject.FindGameObjectWithTag(RockTags.Controller);
        return (GameControlScript)holder.GetComponent("GameControlScript");
    }

    // { total of the first side, total of the second side } over every entry, played or not.
    public static int[] RunningTotals(int[] scores)
    {
        int totalA = 0;
        int totalB = 0;
        foreach (int score in scores)
        {
            if (score < 0)
                totalA -= score;
            else
                totalB += score;
        }
        return new int[] { totalA, totalB };
    }

    // Fills every slot of the texture array with a new 1 x 1 texture of the colour at the same index.
    public static void MakeColourTextures(Texture2D[] textures, Color[] colours)
    {
        Color[] pixels;
        for (int i = 0; i < textures.Length; ++i)
            textures[i] = OverlayFadeSteps.MakeTexture(colours[i], out pixels);
    }

    // A picture stretched over the area with alpha blending; a missing picture (a resource that did not
    // load) draws nothing.
    public static void DrawPicture(Rect area, Texture picture)
    {
        if (picture)
            GUI.DrawTexture(area, picture, ScaleMode.StretchToFill, true);
    }
}
