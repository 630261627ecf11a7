using TavikEngine;

// The steps the three orbit cameras share: start from the object's own angles, zoom by the shared axis,
// keep an angle in its limits and put the camera on its sphere around the target. Arithmetic is done in
// double and rounded where it is stored, as the engine's math types do.
public static class OrbitCameraMotion
{
    public const string ZoomAxis = "Mouse ScrollWheel";

    // Takes the object's current angles as the orbit's start and keeps physics from turning the camera.
    public static void Begin(Component camera, out float yaw, out float pitch)
    {
        Vector3 euler = camera.transform.eulerAngles;
        yaw = euler.y;
        pitch = euler.x;
        Rigidbody body = camera.rigidbody;
        if (body)
            body.freezeRotation = true;
    }

    public static float Zoom(float distance, float zoomSpeed, float minDistance, float maxDistance)
    {
        float moved = (float)(distance - (double)Input.GetAxis(ZoomAxis) * zoomSpeed);
        return Mathf.Clamp(moved, minDistance, maxDistance);
    }

    public static float ClampAngle(float angle, float min, float max)
    {
        if (angle < -360f)
            angle = (float)(angle + 360.0);
        if (angle > 360f)
            angle = (float)(angle - 360.0);
        return Mathf.Clamp(angle, min, max);
    }

    // Turns the camera to look along its orbit and places it `distance` behind that rotation from the
    // target, raised by `height`.
    public static void Place(Transform camera, Transform target, float pitch, float yaw, float distance,
                             float height)
    {
        Quaternion rotation = Quaternion.Euler(pitch, yaw, 0f);
        Vector3 position = rotation * new Vector3(0f, 0f, -distance) + target.position;
        position.y = (float)(position.y + (double)height);
        camera.rotation = rotation;
        camera.position = position;
    }
}
