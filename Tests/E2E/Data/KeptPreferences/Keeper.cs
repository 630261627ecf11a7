using System;
using System.Threading;
using TavikEngine;

// Prints what the last run kept, then keeps a new value: one more "x" each run. With TAVIK_KEEPER_THEN
// set to "loop" or "sleep" it then never returns, as a stuck script does.
public class Keeper : MonoBehaviour
{
    void Start()
    {
        string kept = PlayerPrefs.GetString("kept", "none");
        print("kept: " + kept);
        PlayerPrefs.SetString("kept", kept == "none" ? "x" : kept + "x");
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
    }
}
