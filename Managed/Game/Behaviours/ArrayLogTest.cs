using TavikEngine;
using ScriptArray = TavikScript.Lang.Array;

// Logs one sorted script array at start: a check that the script runtime's array works on the device.
public class ArrayLogTest : MonoBehaviour
{
    public void Start()
    {
        ScriptArray values = ScriptArray.CreateFromItems(1.3f, 0.2f, 1.1f);
        values.Push(1.4f);
        values.Push(0.1f);
        values.Push(0.33f);
        values.Sort();
        print(values);
    }
}
