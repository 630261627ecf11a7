using TavikEngine;

// Turns its object to look at the target, after the target has moved this frame.
public class LookAtTarget : MonoBehaviour
{
    public Transform target;

    public void LateUpdate()
    {
        transform.LookAt(target);
    }
}
