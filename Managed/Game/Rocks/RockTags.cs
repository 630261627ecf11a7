// Tags of the match level that the rock scripts look objects up by; the match controller sets the
// rock tags on the bodies it spawns and settles.
public static class RockTags
{
    // The object carrying the match controller.
    public const string Controller = "GameController";
    // The rock being thrown.
    public const string InPlay = "RockInPlay";
    // Settled rocks of side -1 and side +1.
    public const string SideA = "RockSideA";
    public const string SideB = "RockSideB";

    // Whether the text is one of the three rock tags.
    public static bool IsRockTag(string tag)
    {
        return tag == InPlay || tag == SideA || tag == SideB;
    }
}
