using TavikEngine;

// One marker object and one green text line per finger: a marker follows its finger 5 units in front of the
// main camera and stays where the finger was last seen moving; a lifted finger clears its line.
public class TouchWorldDebug : MonoBehaviour
{
    public GameObject[] markers = new GameObject[5];
    public string[] touchTexts = new string[5];

    void Update()
    {
        foreach (iPhoneTouch touch in iPhoneInput.touches)
        {
            int f = touch.fingerId;
            if (!ReadoutText.HasEntry(f, markers.Length) || !ReadoutText.HasEntry(f, touchTexts.Length))
                continue;
            iPhoneTouchPhase phase = touch.phase;
            if (phase == iPhoneTouchPhase.Began || phase == iPhoneTouchPhase.Moved)
                markers[f].transform.position =
                    Camera.main.ScreenToWorldPoint(new Vector3(touch.position.x, touch.position.y, 5f));
            bool lifted = phase == iPhoneTouchPhase.Ended || phase == iPhoneTouchPhase.Canceled;
            touchTexts[f] = lifted ? "" : ReadoutText.TouchLine(touch);
        }
    }

    void OnGUI()
    {
        GUI.color = new Color(0f, 0.9f, 0f, 1f);
        for (int i = 0; i < 5; ++i)
            GUI.Label(new Rect(20f, 35f + 15f * i, 500f, 20f), touchTexts[i]);
    }
}
