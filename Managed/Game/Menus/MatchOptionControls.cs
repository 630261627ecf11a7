using TavikEngine;

// The option rows of the custom-match menus: the touch controls of the round count and of the rocks per
// round (a slider with a minimum and a maximum button each) and their marks and numbers.
public static class MatchOptionControls
{
    // The round count after a touch at p: the first control that contains p sets it (1 to 8).
    public static int TouchRounds(Vector2 p, Rect slider, Rect minButton, Rect maxButton, int roundCount)
    {
        if (slider.Contains(p))
            return SliderValue(p, slider);
        if (minButton.Contains(p))
            return 1;
        if (maxButton.Contains(p))
            return 8;
        return roundCount;
    }

    // The rocks per round after a touch at p: twice the slider's 1 to 8, or 2 and 16 from the buttons.
    public static int TouchRocks(Vector2 p, Rect slider, Rect minButton, Rect maxButton, int rocksPerRound)
    {
        if (slider.Contains(p))
            return 2 * SliderValue(p, slider);
        if (minButton.Contains(p))
            return 2;
        if (maxButton.Contains(p))
            return 16;
        return rocksPerRound;
    }

    // 1 to 8 across the slider, rounded to the nearest (halves to even).
    static int SliderValue(Vector2 p, Rect slider)
    {
        return Mathf.RoundToInt(Mathf.Lerp(1f, 8f, (float)(((double)p.x - slider.x) * (1.0 / slider.width))));
    }

    // The round marks and number, then the two rows of rock marks and the rock number; `numbersTop` is
    // the GUI y of both numbers.
    public static void Draw(int roundCount, int rocksPerRound, GUIStyle markStyle, float numbersTop)
    {
        GUI.Label(new Rect(31f, numbersTop + 28f, 100f, 26f), RoundMarks(roundCount), markStyle);
        GUI.Label(new Rect(75f, numbersTop, 100f, 20f), roundCount.ToString());
        string rockMarks = RockMarks(rocksPerRound);
        GUI.Label(new Rect(191f, numbersTop + 21f, 100f, 16f), rockMarks, markStyle);
        GUI.Label(new Rect(191f, numbersTop + 32f, 100f, 16f), rockMarks, markStyle);
        GUI.Label(new Rect(222f, numbersTop, 100f, 20f), rocksPerRound.ToString());
    }

    // One mark per round.
    public static string RoundMarks(int roundCount)
    {
        string marks = "";
        for (int i = 0; i < roundCount; ++i)
            marks += MenuLiterals.RoundMark;
        return marks;
    }

    // One mark per rock of one side: half the rocks of a round.
    public static string RockMarks(int rocksPerRound)
    {
        string marks = "";
        for (int i = 1; i <= rocksPerRound * 0.5; ++i)
            marks += MenuLiterals.RockMark;
        return marks;
    }
}
