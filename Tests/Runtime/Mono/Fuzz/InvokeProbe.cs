using TavikEngine;

// Queues repeating invokes by name and rate for the invoke fuzz run and says what became of each.
public class InvokeProbe : MonoBehaviour
{
    string Queue(string name, float rate)
    {
        try
        {
            InvokeRepeating(name, 0, rate);
            return "queued";
        }
        catch (TavikException error)
        {
            return "refused:" + error.Message;
        }
    }

    bool Pending(string name) { return IsInvoking(name); }

    void CancelAll() { CancelInvoke(); }
}
