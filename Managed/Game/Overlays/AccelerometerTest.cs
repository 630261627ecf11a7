using TavikEngine;
using ScriptArray = TavikScript.Lang.Array;

// Shows the first finger's position, or the last acceleration after a click of its button, which also logs
// a line and flashes the screen black; logs a script array at start.
public class AccelerometerTest : MonoBehaviour
{
    const string ToggleLabel = "Toggle";
    const string ButtonLabel = "Flash";

    public GameObject helperHolder;
    public string text = ReadoutText.TestText;
    public ScriptArray log = ScriptArray.CreateFromItems(Vector3.up, Vector3.zero, new Vector3(0.3f, 0.2f, 0.1f));
    public LogHelper logHelper;
    public bool toggleState = true;

    void Start()
    {
        iPhoneSettings.verticalOrientation = false;
        logHelper = (LogHelper)helperHolder.GetComponent("LogHelper");
        log.Add(Vector3.zero);
        print(log);
    }

    void Update()
    {
        if (iPhoneInput.touchCount > 0)
            text = iPhoneInput.GetTouch(0).position.ToString();
    }

    void OnGUI()
    {
        toggleState = GUI.Toggle(new Rect(120f, 10f, 100f, 40f), toggleState, ToggleLabel);
        if (GUI.Button(new Rect(10f, 10f, 100f, 40f), ButtonLabel))
        {
            logHelper.Log();
            Flash();
        }
        GUI.Label(new Rect(10f, 60f, 300f, 100f), text);
    }

    // About a second of black: half a second in, half a second out.
    void Flash()
    {
        text = iPhoneInput.acceleration.ToString();
        ScreenFadeOverlayB fade = (ScreenFadeOverlayB)gameObject.AddComponent("ScreenFadeOverlayB");
        fade.riseTime = 0.5f;
        fade.holdTime = 0f;
        fade.fallTime = 0.5f;
    }
}
