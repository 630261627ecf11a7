using TavikEngine;

// Plays the object's sound when something lands on it; the box also draws a button that drops it again.
public class Hit : MonoBehaviour
{
    void OnCollisionEnter(Collision collision)
    {
        print("hit " + name + " at " + Time.time + " y " + transform.position.y);
        AudioSource source = (AudioSource)GetComponent(typeof(AudioSource));
        source.Play();
    }

    void OnGUI()
    {
        if (name == "Box" && GUI.Button(new Rect(10, 10, 120, 40), "Drop again"))
        {
            transform.position = new Vector3(0, 3, 0);
            // A body at rest sleeps, and moving its transform does not wake it: without this it would hang there.
            rigidbody.WakeUp();
        }
    }
}
