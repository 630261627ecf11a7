using TavikEngine;

// Keeps its object at the target's position plus an offset, after the target has moved this frame.
public class FollowTarget : MonoBehaviour
{
    public GameObject target;
    public Vector3 offset = Vector3.zero;

    public void LateUpdate()
    {
        transform.position = target.transform.position + offset;
    }
}
