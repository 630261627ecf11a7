// Texts the menus share with each other and with the match: preferences keys of the match options,
// the marks of the option rows and the names of the levels a menu loads.
public static class MenuLiterals
{
    // The selected settings slot; the match reads its options from that slot.
    public const string SelectedSlotKey = "SelectedSlot";
    // Prefixes of the per-slot option keys: the slot number follows in decimal.
    public const string LevelChoicePrefix = "LevelChoice";
    public const string SecondChoicePrefix = "SecondChoice";
    public const string RocksPerRoundPrefix = "RocksPerRound";
    public const string RoundCountPrefix = "RoundCount";
    // Set to 1 once the default slots have been written.
    public const string DefaultsWrittenKey = "DefaultSlotsWritten";

    public const string RoundMark = "|";
    public const string RockMark = "o";

    // The three match levels, chosen by level number 1, 2 and 3.
    public static readonly string[] MatchLevels = { "Level1", "Level2", "Level3" };
    // The level only the second custom-match layout loads (its level choice 2).
    public const string ExtraMatchLevel = "Level4";

    // The match level of a level number 1 to 3; null (load nothing) for any other number.
    public static string MatchLevel(int levelNumber)
    {
        return levelNumber >= 1 && levelNumber <= MatchLevels.Length ? MatchLevels[levelNumber - 1] : null;
    }
}
