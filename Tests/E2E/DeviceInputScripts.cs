using System;
using System.Text;
using TavikEngine;

// Prints what scripts read of the replayed touches and accelerometer, one line a frame as
// "device <frame>: ...", and once at start what the device settings do.
public class DeviceInputReader : MonoBehaviour
{
    static string Raises(Action read)
    {
        try
        {
            read();
            return "none";
        }
        catch (TavikException e)
        {
            return e.Message;
        }
    }

    void Start()
    {
        bool vertical = iPhoneSettings.verticalOrientation;
        int width = Screen.width;
        int height = Screen.height;
        iPhoneSettings.verticalOrientation = vertical;
        Console.WriteLine(string.Format("device vertical: {0} -> {1}, screen {2}x{3} -> {4}x{5}", vertical,
                                        iPhoneSettings.verticalOrientation, width, height, Screen.width,
                                        Screen.height));
        iPhoneSettings.screenCanDarken = false;
        Console.WriteLine("device darken: " + iPhoneSettings.screenCanDarken);
        string id = iPhoneSettings.uniqueIdentifier;
        Console.WriteLine(string.Format("device identifier: {0} {1}", id.Length > 0,
                                        id == iPhoneSettings.uniqueIdentifier));
        Console.Out.Flush();
    }

    void Update()
    {
        StringBuilder line = new StringBuilder();
        line.AppendFormat("device {0}: touches {1}", Time.frameCount, iPhoneInput.touchCount);
        iPhoneTouch[] touches = iPhoneInput.touches;
        bool same = touches.Length == iPhoneInput.touchCount;
        for (int i = 0; i < touches.Length; ++i)
        {
            iPhoneTouch touch = touches[i];
            same = same && touch.Equals(iPhoneInput.GetTouch(i));
            line.AppendFormat(" [{0} {1} {2:0},{3:0} {4:0},{5:0} {6}]", touch.fingerId, touch.phase,
                              touch.position.x, touch.position.y, touch.deltaPosition.x, touch.deltaPosition.y,
                              touch.tapCount);
        }
        line.AppendFormat(" same {0} below {1} at count {2}", same, Raises(() => iPhoneInput.GetTouch(-1)),
                          Raises(() => iPhoneInput.GetTouch(iPhoneInput.touchCount)));

        iPhoneAccelerationEvent[] events = iPhoneInput.accelerationEvents;
        bool eventsMatch = events.Length > 0 && events.Length == iPhoneInput.accelerationEventCount;
        for (int i = 0; i < events.Length; ++i)
            eventsMatch = eventsMatch && events[i].Equals(iPhoneInput.GetAccelerationEvent(i)) &&
                          events[i].deltaTime >= 0f;
        Vector3 last = iPhoneInput.acceleration;
        line.AppendFormat(" | events {0} below {1} at count {2} last {3:0.00},{4:0.00},{5:0.00}", eventsMatch,
                          Raises(() => iPhoneInput.GetAccelerationEvent(-1)),
                          Raises(() => iPhoneInput.GetAccelerationEvent(iPhoneInput.accelerationEventCount)),
                          last.x, last.y, last.z);
        Console.WriteLine(line.ToString());
        Console.Out.Flush();
    }
}
