using TavikEngine;

// Follows up to five fingers with particle markers 75 units in front of the camera, draws a line for each quick
// horizontal swipe, and fills the text board with touch, screen, device and accelerometer readings.
public class TouchTrailTest : MonoBehaviour
{
    const string PanelObject = "Text Panel";
    const string ScreenPrefix = "Screen: ";
    const string ScreenSeparator = " x ";
    const string DevicePrefix = "Device: ";
    const string TouchesPrefix = "Touches: ";
    const string AccelerationPrefix = "  Accel: ";
    // A swipe: more than this many pixels sideways, within the time.
    const float SwipeTravel = 200f;
    const float SwipeTime = 0.5f;
    const float MarkerDistance = 75f;

    public string text = ReadoutText.TestText;
    public GUITextPanel panel;
    public Object markerPrefab;
    public Component[] markers = new Component[5];
    public Vector2[] touchStartPositions = new Vector2[5];
    public float[] touchStartTimes = new float[5];
    public Object linePrefab;

    void Awake()
    {
        useGUILayout = false;
    }

    void Start()
    {
        panel = (GUITextPanel)GameObject.Find(PanelObject).GetComponent("GUITextPanel");
        for (int i = 0; i < 5; ++i)
            markers[i] = (Component)Object.Instantiate(markerPrefab, new Vector3(-28f + 20f * i, -5f, 75f),
                                                       Quaternion.identity);
    }

    void Update()
    {
        panel.title = "";
        for (int i = 0; i < 5; ++i)
            GUITextPanel.lines[i] = "";
        GUITextPanel.lines[5] = ScreenPrefix + Screen.width + ScreenSeparator + Screen.height;
        GUITextPanel.lines[6] = DevicePrefix + iPhoneSettings.uniqueIdentifier;
        panel.title = TouchesPrefix + iPhoneInput.touchCount;
        panel.title += AccelerationPrefix + iPhoneInput.accelerationEventCount + ReadoutText.Gap;
        panel.title += iPhoneInput.acceleration.ToString();
        foreach (iPhoneTouch touch in iPhoneInput.touches)
            ProcessTouch(touch);
        text = iPhoneInput.acceleration.ToString();
    }

    public void ProcessTouch(iPhoneTouch touch)
    {
        int f = touch.fingerId;
        if (!ReadoutText.HasEntry(f, markers.Length))
            return;
        Vector2 p = touch.position;
        iPhoneTouchPhase phase = touch.phase;
        bool emit = false;
        if (phase == iPhoneTouchPhase.Began)
        {
            touchStartPositions[f] = p;
            touchStartTimes[f] = Time.time;
        }
        if (phase == iPhoneTouchPhase.Ended)
        {
            Vector2 start = touchStartPositions[f];
            bool farSideways = p.x > start.x + SwipeTravel || p.x < start.x - SwipeTravel;
            if (farSideways && Time.time < (double)touchStartTimes[f] + SwipeTime)
                DrawSwipe(start, p);
        }
        if (phase != iPhoneTouchPhase.Ended && phase != iPhoneTouchPhase.Canceled)
        {
            GUITextPanel.lines[f] = ReadoutText.TouchLine(touch);
            markers[f].transform.position = InFrontOfCamera(p);
            emit = true;
        }
        markers[f].particleEmitter.emit = emit;
    }

    // Every swipe leaves a line object of its own.
    void DrawSwipe(Vector2 start, Vector2 end)
    {
        Component copy = (Component)Object.Instantiate(linePrefab, Vector3.zero, Quaternion.identity);
        LineRenderer line = (LineRenderer)copy.GetComponent("LineRenderer");
        line.SetPosition(0, InFrontOfCamera(start));
        line.SetPosition(1, InFrontOfCamera(end));
    }

    static Vector3 InFrontOfCamera(Vector2 screenPoint)
    {
        return Camera.main.ScreenToWorldPoint(new Vector3(screenPoint.x, screenPoint.y, MarkerDistance));
    }
}
