using TavikEngine;

// The spin dial of the aiming marker: a second finger in the lower half of the screen turns it about
// the centre pixel (200, 114), and two arrows show which way the rock will curl.
public class TouchAimRotator : MonoBehaviour
{
    static readonly Vector3 DialCentre = new Vector3(200f, 114f, 0f);
    static readonly Vector3 DialZero = new Vector3(0f, -100f, 0f);
    const float MaximumAngle = 120f;
    // Dial angles strictly between -5 and 5 show no arrow.
    const float ArrowThreshold = 5f;

    public GameObject negativeArrow;
    public GameObject positiveArrow;
    public float dialAngle;

    public void Start()
    {
        negativeArrow.active = false;
        positiveArrow.active = false;
    }

    public void Update()
    {
        foreach (iPhoneTouch touch in MatchTouches.Current())
        {
            // Five fingers are tracked; a sixth simultaneous one is ignored.
            if (!ReadoutText.HasEntry(touch.fingerId, CameraSelector.fingerOnThrowBox.Length))
                continue;
            // The throwing finger drags the aim point; only the others turn the dial.
            if (CameraSelector.fingerOnThrowBox[touch.fingerId])
                continue;
            if (touch.phase != iPhoneTouchPhase.Moved && touch.phase != iPhoneTouchPhase.Ended)
                continue;
            Vector2 position = touch.position;
            if (!(position.y < 240f && position.x > 80f))
                continue;
            Turn(position);
        }
    }

    void Turn(Vector2 position)
    {
        Vector3 offset = DialCentre - new Vector3(position.x, position.y, 0f);
        dialAngle = Mathf.Min(Vector3.Angle(DialZero, offset), MaximumAngle);
        if (position.x < DialCentre.x)
            dialAngle = -dialAngle;

        Quaternion rotation = Quaternion.AngleAxis(90f + 0.7f * dialAngle, Vector3.up);
        negativeArrow.transform.rotation = rotation;
        positiveArrow.transform.rotation = rotation;
        if (dialAngle > -ArrowThreshold && dialAngle < ArrowThreshold)
        {
            negativeArrow.active = false;
            positiveArrow.active = false;
        }
        else if (dialAngle >= ArrowThreshold)
        {
            negativeArrow.active = false;
            positiveArrow.active = true;
        }
        else
        {
            positiveArrow.active = false;
            negativeArrow.active = true;
        }
    }
}
