using TavikEngine;

// Moves its object sideways by a step each time space is pressed.
public class Mover : MonoBehaviour
{
    public Vector3 step = new Vector3(1, 0, 0);

    void Update()
    {
        if (Input.GetKeyDown(KeyCode.Space))
            transform.position = transform.position + step;
    }
}
