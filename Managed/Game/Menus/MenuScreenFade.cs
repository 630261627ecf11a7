using TavikEngine;

// The fade every menu starts on a screen change: a screen fade overlay added by its class name, rising
// from clear to opaque and falling back to clear, with a short hold between.
public static class MenuScreenFade
{
    public const float HoldTime = 0.1f;

    public static ScreenFadeOverlay Add(GameObject target, bool destroyObjectWhenDone, float riseTime, float fallTime)
    {
        // A component of another class under that name is an invalid cast, as the menus expect.
        ScreenFadeOverlay overlay = (ScreenFadeOverlay)target.AddComponent("ScreenFadeOverlay");
        overlay.startLevel = 0f;
        overlay.peakLevel = 1f;
        overlay.endLevel = 0f;
        overlay.riseTime = riseTime;
        overlay.holdTime = HoldTime;
        overlay.fallTime = fallTime;
        overlay.destroyObjectWhenDone = destroyObjectWhenDone;
        return overlay;
    }

    // Ends every fade on the target at once, where it stands.
    public static void RemoveFrom(GameObject target)
    {
        foreach (Component overlay in target.GetComponents(typeof(ScreenFadeOverlay)))
            Object.DestroyImmediate(overlay);
    }
}
