using TavikEngine;

// Shows the game time (since the application started) in the display's message line, once a second.
public class HudClockText : MonoBehaviour
{
    public float startTime;
    public float lastUpdate;
    public float interval = 1.0f;

    public void Start()
    {
        startTime = Time.time;
        lastUpdate = startTime;
    }

    public void Update()
    {
        if (!(Time.time > lastUpdate + interval))
            return;
        GUI_HUD.SetSlotText(Mathf.Round(Time.time).ToString(), 9);
        lastUpdate = Time.time;
    }
}
