using System;
using TavikEngine;

// Sends its sphere across the ice at start; its OnGUI shows the sphere's speed and a button that puts
// the sphere back at its start and sends it again.
public class SlidingSphere : MonoBehaviour
{
    public Vector3 push = new Vector3(0, 0, 6);

    Vector3 m_Start;

    void Start()
    {
        m_Start = transform.position;
        rigidbody.velocity = push;
    }

    void OnGUI()
    {
        GUI.Label(new Rect(16, 16, 288, 24), string.Format("Speed: {0:0.00} m/s", rigidbody.velocity.magnitude));
        if (GUI.Button(new Rect(16, 48, 150, 40), "Put back"))
        {
            rigidbody.position = m_Start;
            transform.position = m_Start;
            rigidbody.angularVelocity = Vector3.zero;
            rigidbody.velocity = push;
            Console.WriteLine("sphere " + Time.frameCount + ": put back");
            Console.Out.Flush();
        }
    }
}
