using TavikEngine;

// Rubbing the screen helps a sliding rock along: after an activation delay, a moving finger inside
// the touch area earns one push along the rock's velocity per interval.
public class TouchForceZone : MonoBehaviour
{
    public Rigidbody rockBody;
    public float startTime = 0f;
    public float lastBoostTime = 0f;
    public float boostInterval = 0.5f;
    public float activationDelay = 4.0f;
    public bool touched = false;
    public Rect touchArea = new Rect(85f, 28f, 230f, 400f);
    // Hides the component's own activity flag: this one only says the delay has passed.
    public new bool active = false;

    public void Start()
    {
        startTime = Time.time;
        lastBoostTime = startTime;
    }

    public void Update()
    {
        if (!active)
        {
            if (Time.time > startTime + activationDelay)
                active = true;
            return;
        }
        foreach (iPhoneTouch touch in MatchTouches.Current())
        {
            if (touch.phase == iPhoneTouchPhase.Moved && touchArea.Contains(touch.position))
                touched = true;
        }
    }

    public void FixedUpdate()
    {
        if (!touched || !(Time.time > lastBoostTime + boostInterval))
            return;
        rockBody.AddForce(rockBody.velocity * 1.0f, ForceMode.Force);
        lastBoostTime = Time.time;
        touched = false;
    }
}
