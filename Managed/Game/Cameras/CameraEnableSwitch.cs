using TavikEngine;

// Switches the camera of its own object off and on, for scenes that send it the two messages by name.
public class CameraEnableSwitch : MonoBehaviour
{
    public void SwitchOff()
    {
        camera.enabled = false;
    }

    public void SwitchOn()
    {
        camera.enabled = true;
    }
}
