using System;
using TavikEngine;

// What the listeners heard since the last Take, separated by spaces.
public static class Heard
{
    static string log = "";

    public static void Add(string entry)
    {
        log = log.Length == 0 ? entry : log + " " + entry;
    }

    public static string Take()
    {
        string taken = log;
        log = "";
        return taken;
    }
}

// Records each event by its data; keeps the last event it was lent.
public class EventListener : MonoBehaviour
{
    public static AnimationEvent kept;

    void Step(AnimationEvent evt)
    {
        Heard.Add(evt.data);
    }

    void Keep(AnimationEvent evt)
    {
        kept = evt;
        try
        {
            evt.time = 3F;
        }
        catch (TavikException error)
        {
            Heard.Add(error.Message);
        }
        Heard.Add("kept at " + evt.time);
    }

    public static string ReadKept()
    {
        try
        {
            return kept.functionName;
        }
        catch (NullReferenceException error)
        {
            return error.Message;
        }
    }
}

public class SecondListener : MonoBehaviour
{
    void Step(AnimationEvent evt)
    {
        Heard.Add("second:" + evt.data);
    }
}

// Deactivates its game object from inside an event, which releases every state of its animation.
public class StateDropper : MonoBehaviour
{
    void Drop(AnimationEvent evt)
    {
        Heard.Add("drop " + evt.animationState.name);
        gameObject.active = false;
    }
}
