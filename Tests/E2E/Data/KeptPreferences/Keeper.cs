using System;
using System.IO;
using System.Threading;
using TavikEngine;

// Prints what the last run kept, then keeps a new value: one more "x" each run. TAVIK_KEEPER_FILL
// stores that many more bytes besides (kilobyte entries), so that a save takes a while and a file
// limit is met. With TAVIK_KEEPER_THEN set to "loop" or "sleep" it then never returns, as a stuck
// script does; with "return once the stop saves" it returns as soon as the stop's own save shows
// (its temporary file beside the preferences, or the file rewritten).
public class Keeper : MonoBehaviour
{
    void Start()
    {
        string kept = PlayerPrefs.GetString("kept", "none");
        print("kept: " + kept);
        PlayerPrefs.SetString("kept", kept == "none" ? "x" : kept + "x");
        string fill = Environment.GetEnvironmentVariable("TAVIK_KEEPER_FILL");
        int fillBytes = string.IsNullOrEmpty(fill) ? 0 : int.Parse(fill);
        string entry = new string('f', 1000);
        for (int stored = 0; stored < fillBytes; stored += entry.Length)
            PlayerPrefs.SetString("fill " + stored, entry);
        string then = Environment.GetEnvironmentVariable("TAVIK_KEEPER_THEN");
        if (then == "loop")
        {
            print("stuck in a loop");
            while (then.Length > 0)
                then = then + "";
        }
        if (then == "sleep")
        {
            print("stuck asleep");
            Thread.Sleep(Timeout.Infinite);
        }
        if (then == "return once the stop saves")
        {
            string folder = Path.Combine(Environment.GetEnvironmentVariable("XDG_DATA_HOME"), "Kept Preferences");
            print("stuck until the stop saves");
            string file = Path.Combine(folder, "preferences");
            long before = new FileInfo(file).Length;
            while (new FileInfo(file).Length == before && !Array.Exists(Directory.GetFiles(folder), IsTemporary))
                Thread.Sleep(1);
        }
    }

    static bool IsTemporary(string path)
    {
        return Path.GetFileName(path).StartsWith("preferences.", StringComparison.Ordinal);
    }
}
