using System;
using System.Collections;
using TavikEngine;

// Scripts that destroy what the engine is walking while it calls them. The case named by the
// environment variable TAVIK_DESTROY_CASE is the one that acts; every script prints what it
// receives ("probe ...") so that a run shows how far the engine went on.
public static class DestroyCase
{
    public static readonly string Name = Environment.GetEnvironmentVariable("TAVIK_DESTROY_CASE") ?? "";
    static bool s_Done;

    // True once, for the named case.
    public static bool Take(string name)
    {
        if (s_Done || Name != name)
            return false;
        s_Done = true;
        return true;
    }

    public static void Say(string what)
    {
        Console.WriteLine("probe " + what);
        Console.Out.Flush();
    }
}

// On "Lifecycle", first of two scripts: destroys its game object or itself from a life-cycle call.
public class LifecycleDestroyer : MonoBehaviour
{
    void Destroy(string call)
    {
        if (DestroyCase.Take(call + "-gameobject"))
            DestroyImmediate(gameObject);
        else if (DestroyCase.Take(call + "-self"))
            DestroyImmediate(this);
    }

    void Awake() { Destroy("awake"); }
    void OnEnable() { Destroy("onenable"); }
    void Update()
    {
        if (DestroyCase.Name.StartsWith("ondisable-"))
            enabled = false;
    }
    void OnDisable() { Destroy("ondisable"); }
}

// The second script on "Lifecycle": its calls show that the walk over the components went on.
public class LifecycleWitness : MonoBehaviour
{
    void Awake() { DestroyCase.Say("witness awake"); }
    void OnEnable() { DestroyCase.Say("witness enabled"); }
}

// Receives "Ping" under its role; one role may destroy things for the case.
public class PingReceiver : MonoBehaviour
{
    public string role = "";

    void Ping()
    {
        DestroyCase.Say("ping " + role);
        if (role == "child-1" && DestroyCase.Take("send-gameobject"))
            DestroyImmediate(gameObject);
        else if (role == "child-1" && DestroyCase.Take("send-self"))
            DestroyImmediate(this);
        else if (role == "child-1" && DestroyCase.Take("send-replace"))
        {
            DestroyImmediate(gameObject);
            // Made where the old one was: the send must not reach it.
            GameObject replacement = new GameObject("Replacement");
            ((PingReceiver)replacement.AddComponent("PingReceiver")).role = "replacement";
        }
        else if (role == "child-1" && DestroyCase.Take("upwards-parent"))
            DestroyImmediate(GameObject.Find("Parent"));
        else if (role == "parent" && DestroyCase.Take("broadcast-child"))
            DestroyImmediate(GameObject.Find("Child"));
        else if (role == "parent" && DestroyCase.Take("broadcast-parent"))
            DestroyImmediate(gameObject);
    }
}

// On "Sender": sends "Ping" once in the first Update, as the case asks.
public class PingSender : MonoBehaviour
{
    bool m_Sent;

    void Update()
    {
        if (m_Sent)
            return;
        m_Sent = true;
        GameObject child = GameObject.Find("Child");
        GameObject parent = GameObject.Find("Parent");
        if (DestroyCase.Name.StartsWith("send-"))
            child.SendMessage("Ping");
        else if (DestroyCase.Name.StartsWith("upwards-"))
            child.SendMessageUpwards("Ping");
        else if (DestroyCase.Name.StartsWith("broadcast-"))
            parent.BroadcastMessage("Ping");
        DestroyCase.Say("sent");
    }
}

// On the cube: destroys its game object or the camera, or flushes the cullers, from the culling messages.
public class VisibilityDestroyer : MonoBehaviour
{
    void OnBecameVisible()
    {
        if (DestroyCase.Take("becamevisible-gameobject"))
            DestroyImmediate(gameObject);
        else if (DestroyCase.Take("becamevisible-self"))
            DestroyImmediate(this);
        else if (DestroyCase.Take("becamevisible-camera"))
            DestroyImmediate(GameObject.Find("Camera"));
        else if (DestroyCase.Take("becamevisible-flush"))
            FlushCullers();
    }

    void OnWillRenderObject()
    {
        if (DestroyCase.Take("willrender-gameobject"))
            DestroyImmediate(gameObject);
        else if (DestroyCase.Take("willrender-self"))
            DestroyImmediate(this);
        else if (DestroyCase.Take("willrender-camera"))
            DestroyImmediate(GameObject.Find("Camera"));
        else if (DestroyCase.Take("willrender-flush"))
            FlushCullers();
    }

    // Setting a material's shader flushes the cameras' cullers, here from inside the camera's own culling.
    void FlushCullers()
    {
        renderer.material.shader = Shader.Find("Diffuse");
        DestroyCase.Say("flushed");
    }
}

// On the camera: destroys the camera after its render, or from inside its render queue (before the
// cube's queue) the cube's renderer, its material, the light or the camera.
public class RenderDestroyer : MonoBehaviour
{
    int m_Frames;

    void Update()
    {
        // The player went on drawing after the destruction.
        if (++m_Frames == 3)
            DestroyCase.Say("frame 3");
    }

    void OnPreCull()
    {
        if (DestroyCase.Take("precull-camera"))
            DestroyImmediate(gameObject);
    }

    void OnPostRender()
    {
        if (DestroyCase.Take("postrender-camera"))
            DestroyImmediate(gameObject);
    }

    [RenderBeforeQueues(1000)]
    void OnRenderObject(object queue)
    {
        if (m_Frames == 1)
            DestroyCase.Say("render object " + queue + " " + (queue == null ? "null" : queue.GetType().Name));
        GameObject cube = GameObject.Find("Cube");
        if (DestroyCase.Take("queue-renderer-off"))
            cube.renderer.enabled = false;
        else if (DestroyCase.Take("queue-renderer"))
            DestroyImmediate(cube);
        else if (DestroyCase.Take("queue-material"))
            DestroyImmediate(cube.renderer.sharedMaterial, true);
        else if (DestroyCase.Take("queue-light"))
            DestroyImmediate(GameObject.Find("Sun"));
        else if (DestroyCase.Take("queue-camera"))
            DestroyImmediate(gameObject);
    }
}

// On "Watcher", which nothing destroys: says that the player reached later frames.
public class FrameWatcher : MonoBehaviour
{
    int m_Frames;

    void Update()
    {
        if (++m_Frames == 3)
            DestroyCase.Say("watcher frame 3");
    }
}

// On "Recursion": recursion that passes through engine calls, as the case asks; the engine ends it
// with an exception in the script, and the player goes on.
public class Recursor : MonoBehaviour
{
    bool m_Started;

    void Awake()
    {
        // Each copy instantiates itself again from its Awake.
        if (DestroyCase.Name == "recursion-instantiate")
            Instantiate(gameObject);
    }

    void Update()
    {
        if (m_Started || gameObject.name != "Recursion")
            return;
        m_Started = true;
        if (DestroyCase.Name == "recursion-sendmessage")
            SendMessage("Again");
        else if (DestroyCase.Name == "recursion-coroutine")
            StartCoroutine("Spin");
        DestroyCase.Say("recursion ended");
    }

    void Again() { SendMessage("Again"); }

    IEnumerator Spin()
    {
        StartCoroutine("Spin");
        yield return null;
    }
}

// On "Sender": never returns from Awake or Update, as the case asks.
public class StuckScript : MonoBehaviour
{
    static void Stick(string call)
    {
        if (DestroyCase.Name != "stuck-" + call)
            return;
        DestroyCase.Say("stuck");
        while (true)
        {
        }
    }

    void Awake() { Stick("awake"); }
    void Update() { Stick("update"); }
}
