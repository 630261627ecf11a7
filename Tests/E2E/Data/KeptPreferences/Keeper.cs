using TavikEngine;

// Prints what the last run kept, then keeps a new value: one more "x" each run.
public class Keeper : MonoBehaviour
{
    void Start()
    {
        string kept = PlayerPrefs.GetString("kept", "none");
        print("kept: " + kept);
        PlayerPrefs.SetString("kept", kept == "none" ? "x" : kept + "x");
    }
}
