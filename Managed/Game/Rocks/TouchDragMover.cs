using TavikEngine;

// Moves the marker's aim point sideways (along z) while the throwing finger is dragged: a finger at
// x 200 keeps the start position, each pixel to the left moves it 0.0045 towards +z.
public class TouchDragMover : MonoBehaviour
{
    public GameObject rockInPlay;
    public GameObject aheadIndicator;
    public Transform ownTransform;
    public Vector3 startPosition;

    public void Start()
    {
        rockInPlay = GameObject.FindGameObjectWithTag(RockTags.InPlay);
        ownTransform = transform;
        startPosition = ownTransform.position;
    }

    public void LateUpdate()
    {
        aheadIndicator.active = rockInPlay.transform.position.x < ownTransform.position.x;
    }

    public void Update()
    {
        foreach (iPhoneTouch touch in MatchTouches.Current())
        {
            // Five fingers are tracked; a sixth simultaneous one is ignored.
            if (!ReadoutText.HasEntry(touch.fingerId, CameraSelector.fingerOnThrowBox.Length))
                continue;
            if (!CameraSelector.fingerOnThrowBox[touch.fingerId])
                continue;
            if (touch.phase != iPhoneTouchPhase.Moved && touch.phase != iPhoneTouchPhase.Ended)
                continue;
            float x = touch.position.x;
            if (!(x > 80f))
                continue;
            Vector3 position = ownTransform.position;
            position.z = startPosition.z + (120f - (x - 80f)) * 0.0045f;
            ownTransform.position = position;
        }
    }
}
