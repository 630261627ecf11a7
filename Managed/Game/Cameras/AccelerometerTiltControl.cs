using TavikEngine;

// Orbit camera pitched by the device's vertical acceleration from a fixed side view; small changes are held
// back so that the camera does not tremble with the hand.
public class AccelerometerTiltControl : MonoBehaviour
{
    public Transform target;
    public float minDistance = 10f;
    public float maxDistance = 15f;
    public float startDistance = 12.5f;
    public float zoomSpeed = 1f;
    public float yaw;
    public float pitch;
    public float distance;
    public float heldPitch;

    public void Start()
    {
        OrbitCameraMotion.Begin(this, out yaw, out pitch);
        distance = startDistance;
    }

    public void LateUpdate()
    {
        if (!target)
            return;
        yaw = 90f;
        pitch = (float)((double)iPhoneInput.acceleration.y * 80.0 + 105.0);
        if (heldPitch - 2f < pitch && pitch < heldPitch + 2f)
            pitch = heldPitch;
        else
            heldPitch = pitch;
        distance = OrbitCameraMotion.Zoom(distance, zoomSpeed, minDistance, maxDistance);
        OrbitCameraMotion.Place(transform, target, pitch, yaw, distance, 0f);
    }

    public static float ClampAngle(float angle, float min, float max)
    {
        return OrbitCameraMotion.ClampAngle(angle, min, max);
    }
}
