using System.Collections.Generic;
using TavikEngine;

// The one rule for which touches the match may act on (aiming, the spin dial, rubbing, closing a result,
// skipping a wait or the opening): none while a menu is on screen or fading (the touch block), and none of a
// finger that was still down when a menu handed the screen back, since it went down on the menu, until it
// is lifted.
public static class MatchTouches
{
    // Finger ids that belong to a menu until they are lifted.
    static readonly List<int> s_MenuFingers = new List<int>();

    // The current touches that are the match's, in the order of the device's touches.
    public static iPhoneTouch[] Current()
    {
        iPhoneTouch[] touches = iPhoneInput.touches;
        s_MenuFingers.RemoveAll(finger => !IsStillDown(finger, touches));
        if (CameraSelector.touchInputBlocked)
            return new iPhoneTouch[0];
        List<iPhoneTouch> matchTouches = new List<iPhoneTouch>(touches.Length);
        foreach (iPhoneTouch touch in touches)
        {
            if (!s_MenuFingers.Contains(touch.fingerId))
                matchTouches.Add(touch);
        }
        return matchTouches.ToArray();
    }

    // A menu gives the screen back: the pause menu has faded out, or the match level has loaded from the title's
    // menus. The block ends; the fingers down now went down on the menu, one only beginning now is the match's.
    public static void HandBack()
    {
        CameraSelector.touchInputBlocked = false;
        s_MenuFingers.Clear();
        foreach (iPhoneTouch touch in iPhoneInput.touches)
        {
            if (touch.phase != iPhoneTouchPhase.Began)
                s_MenuFingers.Add(touch.fingerId);
        }
    }

    // A finger id that is gone, or that begins a new touch, is no longer the menu's.
    static bool IsStillDown(int finger, iPhoneTouch[] touches)
    {
        foreach (iPhoneTouch touch in touches)
        {
            if (touch.fingerId == finger)
                return touch.phase != iPhoneTouchPhase.Began;
        }
        return false;
    }
}
