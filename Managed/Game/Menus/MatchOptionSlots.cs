using TavikEngine;

// The four settings slots of the match options in the preferences store: one int per option and slot,
// under the option's key prefix followed by the slot number.
public static class MatchOptionSlots
{
    // Default options per slot: level choice, second choice, rocks per round, rounds.
    static readonly int[,] s_Defaults = { { 1, 1, 12, 2 }, { 0, 1, 16, 8 }, { 0, 1, 8, 4 }, { 0, 1, 8, 1 } };
    static readonly string[] s_Prefixes = { MenuLiterals.LevelChoicePrefix, MenuLiterals.SecondChoicePrefix,
                                            MenuLiterals.RocksPerRoundPrefix, MenuLiterals.RoundCountPrefix };

    public static int Get(string prefix, int slot)
    {
        return PlayerPrefs.GetInt(prefix + slot, 0);
    }

    public static void Set(string prefix, int slot, int value)
    {
        PlayerPrefs.SetInt(prefix + slot, value);
    }

    // Option by option (all four slots of one option before the next), then the written mark.
    public static void WriteDefaults()
    {
        for (int option = 0; option < s_Prefixes.Length; ++option)
            for (int slot = 0; slot < 4; ++slot)
                Set(s_Prefixes[option], slot, s_Defaults[slot, option]);
        PlayerPrefs.SetInt(MenuLiterals.DefaultsWrittenKey, 1);
    }

    // The default table on a store that has never held it.
    public static void WriteDefaultsOnce()
    {
        if (PlayerPrefs.GetInt(MenuLiterals.DefaultsWrittenKey, 0) == 0)
            WriteDefaults();
    }

    public static void Save(int slot, int levelChoice, int secondChoice, int rocksPerRound, int roundCount)
    {
        Set(MenuLiterals.LevelChoicePrefix, slot, levelChoice);
        Set(MenuLiterals.SecondChoicePrefix, slot, secondChoice);
        Set(MenuLiterals.RocksPerRoundPrefix, slot, rocksPerRound);
        Set(MenuLiterals.RoundCountPrefix, slot, roundCount);
    }

    public static void Load(int slot, out int levelChoice, out int secondChoice, out int rocksPerRound,
                            out int roundCount)
    {
        levelChoice = Get(MenuLiterals.LevelChoicePrefix, slot);
        secondChoice = Get(MenuLiterals.SecondChoicePrefix, slot);
        rocksPerRound = Get(MenuLiterals.RocksPerRoundPrefix, slot);
        roundCount = Get(MenuLiterals.RoundCountPrefix, slot);
    }
}
