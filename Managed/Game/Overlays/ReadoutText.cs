using TavikEngine;

// The texts the debug readouts and the input tests share, and the one-line description of a finger.
internal static class ReadoutText
{
    // The first text of the input tests' text fields.
    public const string TestText = "Input test";
    public const string IdSeparator = ": ";
    public const string PhaseSeparator = ",";
    // The gap glyph of the match display.
    public const string Gap = GUI_HUD.ScoreGap;

    // Finger id, phase name and screen position.
    public static string TouchLine(iPhoneTouch touch)
    {
        return touch.fingerId + IdSeparator + touch.phase.ToString() + PhaseSeparator + Gap + touch.position.ToString();
    }

    // Finger ids index arrays of a fixed size; a finger beyond one has no entry and is skipped.
    public static bool HasEntry(int fingerId, int length)
    {
        return fingerId >= 0 && fingerId < length;
    }
}
