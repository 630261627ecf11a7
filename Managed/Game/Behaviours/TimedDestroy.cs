using TavikEngine;

// Removes its whole game object `delay` seconds after it starts.
public class TimedDestroy : MonoBehaviour
{
    public float delay = 5f;

    public void Start()
    {
        Destroy(gameObject, delay);
    }
}
