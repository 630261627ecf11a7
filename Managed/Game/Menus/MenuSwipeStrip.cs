using TavikEngine;

// A strip of full-width pictures that a finger drags sideways. On lifting, a drag of more than 50 pixels
// from the rest position of the current picture turns to the neighbouring one; while no finger drags,
// the strip eases onto its picture.
public static class MenuSwipeStrip
{
    public const float PictureWidth = 320f;
    const float TurnDistance = 50f;
    const float EaseTime = 0.3f;

    // One touch sample inside the strip's area, at horizontal position x. `anchor` is the finger's x
    // minus the scroll when the drag began; `lastScroll` the scroll after the previous sample.
    public static void Drag(float x, iPhoneTouchPhase phase, ref float scroll, ref float anchor, ref float lastScroll,
                            ref float velocity, ref int choice, int pictureCount)
    {
        if (phase == iPhoneTouchPhase.Began)
            anchor = (float)((double)x - scroll);
        scroll = (float)((double)x - anchor);
        if (phase == iPhoneTouchPhase.Ended)
        {
            float displacement = (float)(scroll + (double)PictureWidth * choice);
            if (displacement < -TurnDistance)
            {
                ++choice;
                velocity = (float)(((double)scroll - lastScroll) * 10.0);
                if (choice >= pictureCount)
                    choice = pictureCount - 1;
            }
            else if (displacement > TurnDistance)
            {
                --choice;
                velocity = (float)(((double)scroll - lastScroll) * 10.0);
                if (choice < 0)
                    choice = 0;
            }
        }
        lastScroll = scroll;
    }

    // The nearest choice of `pictureCount` pictures: the first or the last, where a swipe stops.
    public static int WithinPictures(int choice, int pictureCount)
    {
        if (choice < 0)
            choice = 0;
        return choice >= pictureCount ? pictureCount - 1 : choice;
    }

    // A frame without a finger on the strip: the scroll eased towards the rest position of `choice`.
    public static float Ease(float scroll, int choice, ref float velocity)
    {
        return Mathf.SmoothDamp(scroll, (float)(-(double)PictureWidth * choice), ref velocity, EaseTime);
    }

    // The pictures at least partly on screen, picture i at scroll + 320 i truncated to whole pixels.
    public static void Draw(Texture[] pictures, float scroll, float top, float height)
    {
        for (int i = 0; i < pictures.Length; ++i)
        {
            int x = (int)(scroll + (double)PictureWidth * i);
            if (x > -PictureWidth && x < PictureWidth)
                GUI.DrawTexture(new Rect(x, top, PictureWidth, height), pictures[i], ScaleMode.StretchToFill, true);
        }
    }
}
