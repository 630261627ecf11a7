using TavikEngine;

// The custom-match screen's second layout: the rows moved up to make room for a second, editable
// carousel under a shorter level carousel, no random draw, and its own pair of levels.
public class GUICustomMatchMenu1 : GUICustomMatchMenu
{
    public Texture[] secondImages;
    public Rect secondRect = new Rect(0f, 201f, 320f, 59f);
    public float secondDragAnchor = 0f;
    public float secondLastScroll = 0f;

    public GUICustomMatchMenu1()
    {
        levelRect = new Rect(0f, 260f, 320f, 159f);
        roundSliderRect = new Rect(31f, 140f, 94f, 61f);
        roundMinRect = new Rect(0f, 140f, 30f, 61f);
        roundMaxRect = new Rect(127f, 140f, 20f, 61f);
        rockSliderRect = new Rect(191f, 140f, 98f, 61f);
        rockMinRect = new Rect(163f, 140f, 28f, 61f);
        rockMaxRect = new Rect(290f, 140f, 30f, 61f);
    }

    protected override bool HasSecondCarousel()
    {
        return true;
    }

    protected override bool TouchSecondCarousel(Vector2 p, iPhoneTouchPhase phase)
    {
        if (!secondRect.Contains(p))
            return false;
        MenuSwipeStrip.Drag(p.x, phase, ref secondScroll, ref secondDragAnchor, ref secondLastScroll,
                            ref secondScrollVelocity, ref secondChoice, secondImages.Length);
        return true;
    }

    protected override int SecondChoiceShown(int stored)
    {
        return MenuSwipeStrip.WithinPictures(stored, secondImages.Length);
    }

    protected override void DrawSecondCarousel()
    {
        MenuSwipeStrip.Draw(secondImages, secondScroll, 220f, 59f);
    }

    protected override float LevelPictureHeight()
    {
        return 159f;
    }

    protected override float OptionNumbersTop()
    {
        return 284f;
    }

    protected override int RandomLevelChoice()
    {
        return 1;
    }

    protected override string LevelName(int choice)
    {
        if (choice == 1)
            return MenuLiterals.MatchLevel(2);
        return choice == 2 ? MenuLiterals.ExtraMatchLevel : null;
    }
}
