using System;
using System.Collections;
using TavikEngine;

// Reports what enters and leaves its trigger, and once each time a body in it goes to sleep.
public class TriggerZone : MonoBehaviour
{
    // The colliders whose bodies sleep and have been reported since they last moved.
    Hashtable reportedAsleep = new Hashtable();

    void OnTriggerEnter(Collider other)
    {
        Report("enter", other);
    }

    void OnTriggerStay(Collider other)
    {
        bool asleep = other.rigidbody != null && other.rigidbody.IsSleeping();
        if (!asleep)
            reportedAsleep.Remove(other);
        else if (!reportedAsleep.ContainsKey(other))
        {
            reportedAsleep[other] = true;
            Report("stay asleep", other);
        }
    }

    void OnTriggerExit(Collider other)
    {
        reportedAsleep.Remove(other);
        Report("exit", other);
    }

    void Report(string what, Collider other)
    {
        Console.WriteLine("zone " + Time.frameCount + ": " + what + " " + other.name);
        Console.Out.Flush();
    }
}
