using TavikEngine;

// Now and then (one physics step in 200 on average) pushes its rigidbody by a random force in the
// horizontal +x/+z quadrant.
public class RandomPush : MonoBehaviour
{
    public void FixedUpdate()
    {
        if (!(Random.value < 0.005f))
            return;
        float along = Random.value;
        float across = Random.value;
        rigidbody.AddForce(new Vector3(along, 0f, across) * 500f, ForceMode.Force);
    }
}
