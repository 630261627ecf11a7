using System.Collections;
using TavikEngine;

// The pause after every throw once all rocks have stopped: a countdown in the display's message line
// that ends when the time-out passes or a finger is lifted (after a short arming delay). Ending moves
// the match controller on by one state.
public class WaitForTimeoutOrInput : MonoBehaviour
{
    public const string NextThrowPrefix = "Next throw in ";
    public const string RoundEndPrefix = "Round ends in ";
    public const string SecondsSuffix = " s";
    const int MessageSlot = 9;
    // The arming delay once armed: the window never arms twice.
    const float ArmedDelay = 10000f;

    public GameControlScript controller;
    public GUI_HUD hud;
    public float startTime = 0f;
    public float timeout = 3.0f;
    public float armDelay = 0.2f;
    public bool armed = false;

    public void Start()
    {
        startTime = Time.time;
        StartCoroutine(CountdownRoutine());
    }

    public void Update()
    {
        if (!armed)
        {
            if (Time.time > startTime + armDelay)
            {
                armed = true;
                armDelay = ArmedDelay;
            }
            return;
        }
        if (Time.time > startTime + timeout)
        {
            Finish();
            return;
        }
        foreach (iPhoneTouch touch in MatchTouches.Current())
        {
            if (touch.phase == iPhoneTouchPhase.Ended)
                Finish();
        }
    }

    // Only the first call of an armed window acts: several fingers lifted together advance once.
    public void Finish()
    {
        if (!armed)
            return;
        armed = false;
        if (controller != null)
            controller.state += 1;
        GUI_HUD.SetSlotText("", MessageSlot);
        Destroy(this);
    }

    public IEnumerator CountdownRoutine()
    {
        yield return new WaitForSeconds(0.1f);
        bool lastThrow = controller.throwIndex == controller.rocksPerRound - 1;
        string prefix = lastThrow ? RoundEndPrefix : NextThrowPrefix;
        int seconds = (int)timeout;
        GUI_HUD.SetSlotText(prefix + timeout + SecondsSuffix, MessageSlot);
        int remaining = seconds - 1;
        while (remaining > -1)
        {
            yield return new WaitForSeconds(0.95f);
            GUI_HUD.SetSlotText(prefix + remaining + SecondsSuffix, MessageSlot);
            remaining -= 1;
        }
        GUI_HUD.SetSlotText("", MessageSlot);
    }
}
