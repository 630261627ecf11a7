using TavikEngine;

// Orbit camera turned by the virtual input axes: yaw and pitch follow their axes, the distance the zoom axis.
public class AxisTiltControl : MonoBehaviour
{
    public const string YawAxis = "Mouse X";
    public const string PitchAxis = "Mouse Y";

    public Transform target;
    public float minDistance = 10f;
    public float maxDistance = 15f;
    public float startDistance = 12.5f;
    public float zoomSpeed = 1f;
    public float yawSpeed = 250f;
    public float pitchSpeed = 120f;
    public int pitchMin = -20;
    public int pitchMax = 80;
    public float yaw;
    public float pitch;
    public float distance;

    public void Start()
    {
        OrbitCameraMotion.Begin(this, out yaw, out pitch);
        distance = startDistance;
    }

    public void LateUpdate()
    {
        if (!target)
            return;
        yaw = (float)(yaw + (double)Input.GetAxis(YawAxis) * yawSpeed * 0.02);
        pitch = (float)(pitch - (double)Input.GetAxis(PitchAxis) * pitchSpeed * 0.02);
        distance = OrbitCameraMotion.Zoom(distance, zoomSpeed, minDistance, maxDistance);
        pitch = ClampAngle(pitch, pitchMin, pitchMax);
        OrbitCameraMotion.Place(transform, target, pitch, yaw, distance, 0f);
    }

    public static float ClampAngle(float angle, float min, float max)
    {
        return OrbitCameraMotion.ClampAngle(angle, min, max);
    }
}
