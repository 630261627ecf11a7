using System;
using System.Collections;
using System.Globalization;
using TavikEngine;

// Scripts that queue, cancel and query invokes, send messages by name, and create, find, get,
// destroy and compare engine objects through the engine API, recording what they see.
public class Invoker : MonoBehaviour
{
    static float Number(string text) { return float.Parse(text, CultureInfo.InvariantCulture); }
    static string Name(string text) { return text == "null" ? null : text; }

    // "method time" queues an Invoke, "method time rate" an InvokeRepeating; a refusal is recorded.
    void Queue(string spec)
    {
        string[] words = spec.Split(' ');
        try
        {
            if (words.Length == 2)
                Invoke(Name(words[0]), Number(words[1]));
            else
                InvokeRepeating(Name(words[0]), Number(words[1]), Number(words[2]));
            Received.Add("queued");
        }
        catch (TavikException error)
        {
            Received.Add("refused:" + error.Message);
        }
    }

    // "*" cancels or asks about every invoke of the script.
    void Cancel(string method)
    {
        if (method == "*")
            CancelInvoke();
        else
            CancelInvoke(Name(method));
    }

    void Query(string method)
    {
        Received.Add("invoking:" + (method == "*" ? IsInvoking() : IsInvoking(Name(method))));
    }

    void Tick() { Received.Add("tick:" + IsInvoking("Tick")); }
    void Single() { Received.Add("single:" + IsInvoking("Single")); }
    void tick() { Received.Add("lower"); }
    void StopSelf() { Received.Add("stop"); CancelInvoke("StopSelf"); }
    void WithParameter(int value) { Received.Add("parameter"); }

    // Starts a coroutine that records a step every frame.
    void Run(string unused) { StartCoroutine(Stepping()); }
    IEnumerator Stepping()
    {
        while (true)
        {
            Received.Add("step");
            yield return null;
        }
    }
}

public class BaseInvoker : MonoBehaviour
{
    void FromBase() { Received.Add("base"); }
}

public class DerivedInvoker : BaseInvoker
{
    void Queue(string method) { Invoke(method, 0.0F); }
}

public interface IHears
{
}

public class Listener : MonoBehaviour, IHears
{
    string label = "listener";
    void Label(string text) { label = text; }
    void Hear(object value) { Received.Add(label + ":" + (value is string ? value : value.GetType().Name)); }
}

// Adds a Listener to the game object it is handed, the first time it hears.
public class Adder : MonoBehaviour
{
    bool added;
    void Hear(object value)
    {
        Received.Add("adder");
        if (added)
            return;
        added = true;
        Component listener = ((GameObject)value).AddComponent("Listener");
        Received.Add(listener is Listener ? "added" : "not added");
    }
}

// Sends through the managed API to the game object it is handed.
public class Sender : MonoBehaviour
{
    void Send(GameObject target) { target.SendMessage("Hear", "send"); }
    void Upwards(GameObject target) { target.SendMessageUpwards("Hear", "up", SendMessageOptions.DontRequireReceiver); }
    void Broadcast(GameObject target) { target.BroadcastMessage("Hear", "broadcast"); }
    void NullName(GameObject target) { target.SendMessage(null, "nobody"); Received.Add("sent"); }
    void FromComponent(Component target) { target.SendMessage("Hear", "component"); }
}

public class Settings : ScriptableObject
{
    public static int constructed;
    public static Settings last;
    public Settings() { ++constructed; last = this; }
}

// What the native tests ask the engine API for, as static calls.
public static class ObjectApi
{
    public static GameObject Make(string name) { return new GameObject(name); }
    public static void Destroy(TavikEngine.Object target) { TavikEngine.Object.Destroy(target); }
    public static void DestroyImmediate(TavikEngine.Object target) { TavikEngine.Object.DestroyImmediate(target); }
    public static bool Same(TavikEngine.Object left, TavikEngine.Object right) { return left == right; }
    public static bool IsNull(TavikEngine.Object target) { return target == null; }
    public static ScriptableObject CreateInstance(string className) { return ScriptableObject.CreateInstance(className); }
    public static Settings NewSettings() { return new Settings(); }

    static readonly Type[] Types = { typeof(TavikEngine.Object), typeof(GameObject), typeof(Listener), typeof(IHears),
                                     typeof(BaseInvoker), typeof(Behaviour), typeof(Component), typeof(Resources),
                                     null };

    // Mode 0 includes assets, 1 active scene objects, 2 everything.
    public static TavikEngine.Object[] Find(int type, int mode)
    {
        if (mode == 0)
            return TavikEngine.Object.FindObjectsOfTypeIncludingAssets(Types[type]);
        if (mode == 1)
            return TavikEngine.Object.FindObjectsOfType(Types[type]);
        return TavikEngine.Object.FindObjectsOfTypeAll(Types[type]);
    }

    public static Component Get(GameObject target, int type) { return target.GetComponent(Types[type]); }
    public static Component GetByName(GameObject target, string name) { return target.GetComponent(name); }
    public static Component[] GetAll(GameObject target, int type) { return target.GetComponents(Types[type]); }
    public static TavikEngine.Object Builtin(int type, string name) { return Resources.GetBuiltinResource(Types[type], name, HideFlags.None); }
}
