using System.Collections.Generic;
using TavikEngine;

// The one rule for which touches the match may act on (aiming, the spin dial, rubbing, closing a result,
// skipping a wait or the opening): none while a menu is on screen or fading (the touch block); none on the
// pause button, and none of a finger that went down there, from the frame it goes down until it is lifted,
// whichever script reads first; and none of a finger that was still down when a menu handed the screen
// back, since it went down on the menu, until it is lifted.
public static class MatchTouches
{
    // The display whose pause button takes its touches from the match; each display registers itself.
    public static GUI_HUD pauseButton;

    // Finger ids that belong to a menu until they are lifted.
    static readonly List<int> s_MenuFingers = new List<int>();
    // Finger ids that went down on the pause button: the button reads them, the match does not.
    static readonly List<int> s_PauseFingers = new List<int>();

    // The current touches that are the match's, in the order of the device's touches.
    public static iPhoneTouch[] Current()
    {
        return Select(false);
    }

    // The touches the pause button reads: the match's, those on the button and of fingers that went down there.
    public static iPhoneTouch[] ForPauseButton()
    {
        return Select(true);
    }

    // A menu gives the screen back: the pause menu has faded out, or the match level has loaded from the title's
    // menus. The block ends; the fingers down now went down on the menu, one only beginning now is the match's.
    public static void HandBack()
    {
        CameraSelector.touchInputBlocked = false;
        s_MenuFingers.Clear();
        s_PauseFingers.Clear();
        foreach (iPhoneTouch touch in iPhoneInput.touches)
        {
            if (touch.phase != iPhoneTouchPhase.Began)
                s_MenuFingers.Add(touch.fingerId);
        }
    }

    static iPhoneTouch[] Select(bool withPauseButton)
    {
        iPhoneTouch[] touches = iPhoneInput.touches;
        s_MenuFingers.RemoveAll(finger => !IsStillDown(finger, touches));
        s_PauseFingers.RemoveAll(finger => !IsStillDown(finger, touches));
        foreach (iPhoneTouch touch in touches)
        {
            if (touch.phase == iPhoneTouchPhase.Began && OnPauseButton(touch))
                s_PauseFingers.Add(touch.fingerId);
        }
        if (CameraSelector.touchInputBlocked)
            return new iPhoneTouch[0];
        List<iPhoneTouch> selected = new List<iPhoneTouch>(touches.Length);
        foreach (iPhoneTouch touch in touches)
        {
            if (s_MenuFingers.Contains(touch.fingerId))
                continue;
            if (!withPauseButton && (s_PauseFingers.Contains(touch.fingerId) || OnPauseButton(touch)))
                continue;
            selected.Add(touch);
        }
        return selected.ToArray();
    }

    static bool OnPauseButton(iPhoneTouch touch)
    {
        return pauseButton && pauseButton.PauseButtonTakes(touch.position);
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
