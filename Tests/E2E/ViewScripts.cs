using TavikEngine;

// Restyles the view before the first frame is drawn: the camera's background and field of view and the
// sun's colour and intensity, then reports what it set.
public class ViewRestyler : MonoBehaviour
{
    void Start()
    {
        camera.backgroundColor = new Color(0.6F, 0.2F, 0.1F, 1);
        camera.fieldOfView = 52;
        Light sun = GameObject.Find("Sun").light;
        sun.color = new Color(1, 0.5F, 0.25F, 1);
        sun.intensity = 0.8F;
        print("restyled: fov " + camera.fieldOfView + ", sun " + sun.type + " " + sun.intensity);
    }
}
