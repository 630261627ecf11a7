using System;
using TavikEngine;

// Reports what enters and leaves its trigger, and each stay of a body that has gone to sleep in it.
public class TriggerZone : MonoBehaviour
{
    void OnTriggerEnter(Collider other)
    {
        Report("enter", other);
    }

    void OnTriggerStay(Collider other)
    {
        if (other.rigidbody != null && other.rigidbody.IsSleeping())
            Report("stay asleep", other);
    }

    void OnTriggerExit(Collider other)
    {
        Report("exit", other);
    }

    void Report(string what, Collider other)
    {
        Console.WriteLine("zone " + Time.frameCount + ": " + what + " " + other.name);
        Console.Out.Flush();
    }
}
