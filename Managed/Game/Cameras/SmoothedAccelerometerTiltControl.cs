using TavikEngine;

// The match camera: tilting the device turns it around its target at a rate, past a dead zone that keeps a
// resting hand from moving it. The match controller steers it by writing target, yaw and distance.
public class SmoothedAccelerometerTiltControl : MonoBehaviour
{
    public Transform target;
    public float minDistance = 10f;
    public float maxDistance = 15f;
    public float startDistance = 12.5f;
    public float zoomSpeed = 1f;
    public float yawSpeed = 250f;
    public float pitchSpeed = 120f;
    public bool invertYaw;
    public bool invertPitch;
    public int pitchMin = -20;
    public int pitchMax = 80;
    public float tiltOffset = 0.5f;
    public float heightOffset = 1f;
    public float yawDeadZone = 0.3f;
    public float pitchDeadZone = 0.3f;
    public bool landscape;
    public float pitchTilt;
    public float yawTilt;
    public float yaw;
    public float pitch;
    public float distance;

    public void Start()
    {
        landscape = !iPhoneSettings.verticalOrientation;
        OrbitCameraMotion.Begin(this, out yaw, out pitch);
        distance = startDistance;
    }

    public void LateUpdate()
    {
        if (!target)
            return;
        Vector3 a = iPhoneInput.acceleration;
        float dt = Time.deltaTime;
        if (landscape)
        {
            yawTilt = OutsideDeadZone(a.y, yawDeadZone);
            pitchTilt = OutsideDeadZone((float)((double)a.x + tiltOffset), yawDeadZone);
        }
        else
        {
            yawTilt = OutsideDeadZone(a.x, yawDeadZone);
            pitchTilt = OutsideDeadZone((float)((double)a.y + tiltOffset), pitchDeadZone);
        }
        double yawStep = (double)yawTilt * yawSpeed * dt;
        yaw = (float)(invertYaw ? yaw + yawStep : yaw - yawStep);
        double pitchStep = (double)pitchTilt * pitchSpeed * dt;
        pitch = (float)(invertPitch ? pitch - pitchStep : pitch + pitchStep);
        distance = OrbitCameraMotion.Zoom(distance, zoomSpeed, minDistance, maxDistance);
        pitch = ClampAngle(pitch, pitchMin, pitchMax);
        OrbitCameraMotion.Place(transform, target, pitch, yaw, distance, heightOffset);
    }

    public static float ClampAngle(float angle, float min, float max)
    {
        return OrbitCameraMotion.ClampAngle(angle, min, max);
    }

    static float OutsideDeadZone(float tilt, float deadZone)
    {
        return -deadZone < tilt && tilt < deadZone ? 0f : tilt;
    }
}
