using TavikEngine;

// Turns one touch gesture into the throw of one rock: a finger that begins in the throw box and lifts
// above the middle of the screen throws, with a force chosen by the lift height, towards the marker's
// aim point, with the spin dial's curl. Touch positions have their origin at the bottom left.
public class ThrowControl : MonoBehaviour
{
    // Child of the marker that the throw points at.
    public const string AimPointName = "AimPoint";
    // Releases a throw of random force from the keyboard, for testing without touches.
    public const string TestKeyName = "t";
    public const string ForcePrefix = "Force ";
    public const string ForceSuffix = "  Angle ";
    // Written before the angle of a throw towards +z.
    public const string PositiveSideMarker = "-";

    public Transform rock;
    public Transform aimPoint;
    public Transform powerGauge;
    public GameObject touchHighlight;
    public TouchAimRotator aimRotator;
    public Vector2[] touchStarts = new Vector2[5];
    public Texture gaugeMarkTexture;
    public Texture gaugeTexture;
    public Vector3 releaseRockPosition = Vector3.zero;
    public Vector3 releaseAimPosition = Vector3.zero;
    public Vector3 throwDirection = Vector3.zero;
    public bool releasePending = false;
    public float releaseHeight = 0f;
    public float dragHeight = 0f;
    public float throwForce = 0f;
    public float forceLow = 237f;
    public float forceMid = 290f;
    public float forceHigh = 380f;
    public float releaseTime = 0f;
    public int releaseCount = 0;
    public bool keyRelease = false;
    public Rect throwBox = new Rect(158f, 58f, 85f, 95f);
    public bool touchActive = false;

    public void Awake()
    {
        useGUILayout = false;
    }

    public void Start()
    {
        aimPoint = transform.Find(AimPointName);
        aimRotator = (TouchAimRotator)transform.Find("TouchAimRotator").GetComponent("TouchAimRotator");
        touchHighlight.renderer.enabled = false;
    }

    public void Update()
    {
        if (CameraSelector.touchInputBlocked)
            return;
        bool[] onThrowBox = CameraSelector.fingerOnThrowBox;
        foreach (iPhoneTouch touch in MatchTouches.Current())
        {
            int finger = touch.fingerId;
            // Five fingers are tracked; a sixth simultaneous one is ignored.
            if (!ReadoutText.HasEntry(finger, touchStarts.Length))
                continue;
            Vector2 position = touch.position;
            if (touch.phase == iPhoneTouchPhase.Began)
            {
                touchStarts[finger] = position;
                bool inBox = throwBox.Contains(position);
                if (inBox)
                {
                    touchActive = true;
                    touchHighlight.renderer.enabled = true;
                }
                onThrowBox[finger] = inBox;
            }
            if (touch.phase == iPhoneTouchPhase.Moved && onThrowBox[finger])
            {
                dragHeight = position.y;
                powerGauge.localScale = new Vector3(1f, 1f, dragHeight * 0.002f);
            }
            else if (touch.phase == iPhoneTouchPhase.Ended && onThrowBox[finger] && position.y > 240f &&
                     position.x > 80f && releaseCount < 1)
            {
                releaseTime = Time.time;
                releaseHeight = position.y;
                Release();
            }
        }
        if (iPhoneInput.touchCount == 0)
        {
            touchActive = false;
            touchHighlight.renderer.enabled = false;
        }
        if (Input.GetKeyUp(TestKeyName))
        {
            Release();
            keyRelease = true;
        }
    }

    public void Release()
    {
        releaseRockPosition = rock.position;
        releaseAimPosition = aimPoint.position;
        throwDirection = releaseAimPosition - releaseRockPosition;
        throwDirection.y = 0f;
        releaseCount += 1;
        releasePending = true;
    }

    // The force for a lift at height h: 237 at 240 rising to about 282.6 at 425 (the lower segment
    // divides by 215), 290 just above 425, rising to 380 at 480 and above.
    public float ForceForHeight(float h)
    {
        if (h - 240f > 185f)
            return Mathf.Lerp(forceMid, forceHigh, (h - 425f) / 55f);
        return Mathf.Lerp(forceLow, forceMid, (h - 240f) / 215f);
    }

    public void FixedUpdate()
    {
        if (!releasePending)
            return;
        throwForce = ForceForHeight(releaseHeight);
        if (keyRelease)
        {
            throwForce = Random.Range(245, 300);
            keyRelease = false;
        }
        rock.rigidbody.AddForce(throwDirection.normalized * throwForce, ForceMode.Force);
        releasePending = false;

        RockMotion motion = (RockMotion)rock.gameObject.AddComponent("RockMotion");
        motion.spin = aimRotator.dialAngle / 120f;

        string text = ForcePrefix + Mathf.Round(throwForce) + ForceSuffix;
        if (throwDirection.z > 0f)
            text += PositiveSideMarker;
        text += Mathf.Round(Vector3.Angle(new Vector3(1f, 0f, 0f), throwDirection));
        GUI_HUD.SetSlotText(text, 0);

        for (int finger = 0; finger < 5; ++finger)
            CameraSelector.fingerOnThrowBox[finger] = false;
        SendMessageUpwards("AdvanceState");
        Destroy(gameObject);
    }

    public void OnGUI()
    {
        if (!touchActive)
            return;
        GUI.DrawTexture(new Rect(81f, 25f, 239f, 262f), gaugeTexture);
        if (dragHeight > 240f)
            GUI.DrawTexture(new Rect(81f, Screen.height - dragHeight + 6f, 239f, 12f), gaugeMarkTexture);
    }
}
