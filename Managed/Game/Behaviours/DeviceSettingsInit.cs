using TavikEngine;

// Applies the scene's screen dimming and layout settings to the device when the scene starts; they stay
// in force after the scene ends.
public class DeviceSettingsInit : MonoBehaviour
{
    public bool screenCanDarken;
    public bool verticalOrientation;

    public void Start()
    {
        iPhoneSettings.screenCanDarken = screenCanDarken;
        iPhoneSettings.verticalOrientation = verticalOrientation;
        useGUILayout = false;
    }
}
