using System.Collections;
using TavikEngine;

// The opening sequence of a match level, seen through another camera while the main camera is off and
// the match controller waits. After 6.5 s, or as soon as a finger is lifted, the match starts.
public class OpeningAnimationControlScript : MonoBehaviour
{
    const float IntroLength = 6.5f;

    public GameControlScript controller;
    public GUI_HUD hud;
    public Camera mainCamera;
    public GameObject showAfterIntro;

    public void Start()
    {
        controller = MatchScreenSupport.FindController();
        hud = (GUI_HUD)GameObject.Find("GUI_HUD").GetComponent("GUI_HUD");
        mainCamera = Camera.main;
        mainCamera.enabled = false;
        StartCoroutine(IntroRoutine());
    }

    public void Update()
    {
        foreach (iPhoneTouch touch in MatchTouches.Current())
        {
            if (touch.phase == iPhoneTouchPhase.Ended)
                StartCoroutine(SkipRoutine());
        }
    }

    public IEnumerator IntroRoutine()
    {
        yield return new WaitForSeconds(IntroLength);
        controller.paused = false;
        mainCamera.enabled = true;
        // A short flash of the screen fade.
        hud.AddOverlayComponent(hud.gameObject, false, 0.15f, 0.8f);
        yield return new WaitForSeconds(0.1f);
        showAfterIntro.active = true;
    }

    // Destroying the opening object also ends the intro routine.
    public IEnumerator SkipRoutine()
    {
        controller.paused = false;
        yield return new WaitForSeconds(0.1f);
        mainCamera.enabled = true;
        Destroy(gameObject);
    }
}
