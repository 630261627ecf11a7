using System.Collections;
using TavikEngine;

// The help screen: full-width pages swiped sideways over a background, and a close button along the bottom
// that fades the screen out, destroys it and tells the menu that opened it.
public class GUI_Help : MonoBehaviour
{
    public Texture[] pages;
    public Texture backgroundTexture;
    public Texture closeDownTexture;
    public Rect swipeRect = new Rect(0f, 260f, 320f, 159f);
    public Rect closeRect = new Rect(34f, 9f, 253f, 58f);
    // 0 idle, 1 held, 2 released on the button this frame, 3 closing.
    public int buttonState = 0;
    public int page = 0;
    public float offset = 0f;
    public float swipeStart = 0f;
    public float previousOffset = 0f;
    public float velocity = 0f;

    public void Update()
    {
        bool dragging = false;
        if (buttonState == 1)
            buttonState = 0;
        foreach (iPhoneTouch touch in iPhoneInput.touches)
        {
            Vector2 p = touch.position;
            if (swipeRect.Contains(p))
            {
                dragging = true;
                MenuSwipeStrip.Drag(p.x, touch.phase, ref offset, ref swipeStart, ref previousOffset, ref velocity,
                                    ref page, pages.Length);
            }
            if (closeRect.Contains(p))
                buttonState = touch.phase == iPhoneTouchPhase.Ended ? 2 : 1;
        }
        if (!dragging)
            offset = MenuSwipeStrip.Ease(offset, page, ref velocity);
        // A second release before the object is gone closes a second time.
        if (buttonState == 2)
        {
            StartCoroutine_Auto(CloseRoutine());
            buttonState = 3;
        }
    }

    public void OnGUI()
    {
        GUI.depth = 5;
        GUI.DrawTexture(new Rect(0f, 0f, 320f, 480f), backgroundTexture, ScaleMode.StretchToFill, true);
        MenuSwipeStrip.Draw(pages, offset, 0f, 429f);
        if (buttonState > 0)
            GUI.DrawTexture(new Rect(0f, 429f, 320f, 51f), closeDownTexture, ScaleMode.StretchToFill, true);
    }

    public void AddOverlayComponent(GameObject target, bool destroyObjectWhenDone, float riseTime, float fallTime)
    {
        MenuScreenFade.Add(target, destroyObjectWhenDone, riseTime, fallTime);
    }

    public IEnumerator CloseRoutine()
    {
        // The overlay destroys this screen when it ends, 1.1 s from now.
        AddOverlayComponent(gameObject, true, 1.0f, 0f);
        yield return new WaitForSeconds(0.9f);
        GameObject parent = transform.parent.gameObject;
        AddOverlayComponent(parent, false, 0.1f, 0.95f);
        parent.SendMessage("MenuClosed");
    }
}
