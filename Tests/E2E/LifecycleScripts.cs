using System;
using System.Collections;
using TavikEngine;

// Scripts that print each engine call they receive, for the script life-cycle runs.
public class LifecycleLogger : MonoBehaviour
{
    int m_FixedCalls;
    int m_Frames;

    static void Say(string what)
    {
        Console.WriteLine("script " + what);
        Console.Out.Flush();
    }

    void Awake() { Say("Awake"); }
    void OnEnable() { Say("OnEnable"); }
    void Start() { Say("Start"); }
    void FixedUpdate()
    {
        if (m_FixedCalls++ < 2)
            Say("FixedUpdate");
    }
    void Update()
    {
        if (m_Frames < 3)
            Say("Update");
    }
    void LateUpdate()
    {
        if (m_Frames++ < 3)
            Say("LateUpdate");
    }
    void OnDisable() { Say("OnDisable"); }
}

// Lives on a disabled component: only its Awake may run.
public class DisabledLogger : MonoBehaviour
{
    static void Say(string what)
    {
        Console.WriteLine("disabled " + what);
        Console.Out.Flush();
    }

    void Awake() { Say("Awake"); }
    void Start() { Say("Start"); }
    void FixedUpdate() { Say("FixedUpdate"); }
    void Update() { Say("Update"); }
    void LateUpdate() { Say("LateUpdate"); }
}

// Methods whose signatures the engine refuses.
public class WrongSignatures : MonoBehaviour
{
    void Update(int frame) { }
    IEnumerator LateUpdate() { yield return null; }
    void OnRenderObject(int queue, int pass) { }
    void OnRenderImage(object source) { }
    void OnLevelWasLoaded(float level) { }
}

// On the camera's game object: the camera's messages and the script's render hooks of the first frame.
public class RenderHookLogger : MonoBehaviour
{
    bool m_FirstFrameDone;

    void Say(string what)
    {
        if (m_FirstFrameDone)
            return;
        Console.WriteLine("hooks " + what);
        Console.Out.Flush();
    }

    void OnPreCullObject() { Say("OnPreCullObject"); }
    void OnPreCull() { Say("OnPreCull"); }
    void OnPreRender() { Say("OnPreRender"); }

    [RenderBeforeQueues(1000, 3000)]
    void OnRenderObject(int queue) { Say("OnRenderObject " + queue); }

    void OnPostRender()
    {
        Say("OnPostRender");
        m_FirstFrameDone = true;
    }
}
