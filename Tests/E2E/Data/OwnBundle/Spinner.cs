using TavikEngine;

// Turns its object about the vertical axis at a steady rate.
public class Spinner : MonoBehaviour
{
    public float degreesPerSecond = 90;

    void Update()
    {
        transform.Rotate(new Vector3(0, degreesPerSecond * Time.deltaTime, 0));
    }
}
