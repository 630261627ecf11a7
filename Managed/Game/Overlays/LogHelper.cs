using TavikEngine;

// Writes one fixed line to the log for the accelerometer test's button.
public class LogHelper : MonoBehaviour
{
    const string LogText = "Log helper: button clicked";

    public void Log()
    {
        print(LogText);
    }
}
