using System.Collections;
using TavikEngine;

// The pause menu of a match, a child of the heads-up display: resume, help and leave, painted on the
// background. Unlike the title menu it tests the fingers while drawing and starts the routine in Update.
public class GUIIngameMenu : MonoBehaviour
{
    public Texture backgroundTexture;
    public GameObject helpPrefab;
    public Texture buttonHighlight;
    public Rect resumeRect = new Rect(37f, 305f, 253f, 58f);
    public Rect helpRect = new Rect(37f, 247f, 253f, 58f);
    public Rect leaveRect = new Rect(37f, 109f, 253f, 58f);
    // 0 idle; 1 resume, 2 help, 3 leave chosen; -1 busy.
    public int state = 0;

    // Highlights of resume, help and leave (GUI rectangles), in the order the areas are tested.
    static readonly Rect[] s_HighlightRects = { new Rect(37f, 114f, 253f, 61f), new Rect(37f, 172f, 253f, 61f),
                                                new Rect(37f, 310f, 253f, 61f) };

    // Runs for every GUI event of a frame: the tests only ever set the same values again.
    public void OnGUI()
    {
        GUI.depth = 5;
        GUI.DrawTexture(new Rect(0f, 0f, Screen.width, Screen.height), backgroundTexture, ScaleMode.StretchToFill, true);
        Rect[] areas = { resumeRect, helpRect, leaveRect };
        foreach (iPhoneTouch touch in iPhoneInput.touches)
        {
            for (int area = 0; area < areas.Length; ++area)
            {
                if (!areas[area].Contains(touch.position))
                    continue;
                GUI.DrawTexture(s_HighlightRects[area], buttonHighlight, ScaleMode.StretchToFill, true);
                if (touch.phase == iPhoneTouchPhase.Ended && state != -1)
                    state = area + 1;
            }
        }
    }

    public void Update()
    {
        if (state == 0)
            return;
        switch (state)
        {
            case 1: StartCoroutine_Auto(CloseRoutine()); break;
            case 2: StartCoroutine_Auto(InstantiateRoutine()); break;
            case 3: StartCoroutine_Auto(LeaveRoutine()); break;
        }
        // The display blocked the match's touches when it opened the menu; they stay blocked until the menu
        // has gone (the help screen is still the menu's).
        state = -1;
    }

    // The help screen sends this when it closes: taps are taken again.
    public void MenuClosed()
    {
        state = 0;
    }

    public void AddOverlayComponent(GameObject target, bool destroyObjectWhenDone, float riseTime, float fallTime)
    {
        MenuScreenFade.Add(target, destroyObjectWhenDone, riseTime, fallTime);
    }

    // Resume: the menu fades out and goes, the display comes back.
    public IEnumerator CloseRoutine()
    {
        AddOverlayComponent(gameObject, true, 0.95f, 0f);
        GameObject display = transform.parent.gameObject;
        AddOverlayComponent(display, false, 1.0f, 0.95f);
        yield return new WaitForSeconds(1.0f);
        MatchTouches.HandBack();
        display.SendMessage("MenuClosed");
        Object.Destroy(gameObject);
    }

    public IEnumerator InstantiateRoutine()
    {
        return MenuHelpScreen.Open(this, helpPrefab);
    }

    public IEnumerator LeaveRoutine()
    {
        AddOverlayComponent(gameObject, true, 0.95f, 0f);
        // The touches stay blocked: the next match level frees them when it loads.
        yield return new WaitForSeconds(1.0f);
        // The same exit level as at the end of a match.
        Application.LoadLevel(GameControlScript.ExitLevelName);
    }
}
