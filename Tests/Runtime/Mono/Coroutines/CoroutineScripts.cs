using System;
using System.Collections;
using CoroutineFixture;
using TavikEngine;

namespace CoroutineFixture
{
    // What the tests set before they add a script, and the collector's helpers.
    public static class Settings
    {
        public static float Seconds;
        public static int Count;

        public static void SetSeconds(float seconds) { Seconds = seconds; }
        public static void SetCount(int count) { Count = count; }

        public static void CollectEverything()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            GC.Collect();
        }
    }
}

// Start yields null once.
public class YieldsNull : MonoBehaviour
{
    IEnumerator Start()
    {
        Trace.Write("start");
        yield return null;
        Trace.Write("resumed");
    }

    void Update() { Trace.Write("update"); }
}

public class WaitsSeconds : MonoBehaviour
{
    IEnumerator Start()
    {
        yield return new WaitForSeconds(Settings.Seconds);
        Trace.Write("resumed");
    }
}

public class WaitsLonger : WaitForSeconds
{
    public WaitsLonger(float seconds) : base(seconds) { }
}

// A subclass of a yield instruction waits like its base.
public class WaitsDerivedSeconds : MonoBehaviour
{
    IEnumerator Start()
    {
        yield return new WaitsLonger(Settings.Seconds);
        Trace.Write("resumed");
    }
}

// Yields from its first Update, through StartCoroutine with an enumerator.
public class WaitsFixedStep : MonoBehaviour
{
    bool started;

    void Update()
    {
        if (started)
            return;
        started = true;
        StartCoroutine(Wait());
    }

    void FixedUpdate() { Trace.Write("fixed"); }

    IEnumerator Wait()
    {
        Trace.Write("yield");
        yield return new WaitForFixedUpdate();
        Trace.Write("resumed");
    }
}

public class WaitsEndOfFrame : MonoBehaviour
{
    bool started;

    void Update()
    {
        if (started)
            return;
        started = true;
        StartCoroutine(Wait());
    }

    IEnumerator Wait()
    {
        Trace.Write("yield");
        yield return new WaitForEndOfFrame();
        Trace.Write("resumed");
    }
}

// A and C both wait for B; only the first wait is accepted.
public class WaitsForAnother : MonoBehaviour
{
    void Start()
    {
        Coroutine b = StartCoroutine(B());
        StartCoroutine(Waiter("A", b));
        StartCoroutine(Waiter("C", b));
    }

    IEnumerator B()
    {
        yield return null;
        Trace.Write("B ends");
    }

    IEnumerator Waiter(string name, Coroutine other)
    {
        Trace.Write(name + " waits");
        yield return other;
        Trace.Write(name + " resumed");
    }
}

// A waits for B, started by name; the test stops B by name.
public class StopsByName : MonoBehaviour
{
    void Start()
    {
        StartCoroutine(A());
    }

    IEnumerator A()
    {
        yield return StartCoroutine("B");
        Trace.Write("A resumed");
    }

    IEnumerator B()
    {
        while (true)
        {
            Trace.Write("B tick");
            yield return null;
        }
    }

    public void StopB() { StopCoroutine("B"); }
    public void StopA() { StopCoroutine("A"); }
}

// Ticks every frame under its class name.
public class Ticks : MonoBehaviour
{
    IEnumerator Start()
    {
        while (true)
        {
            Trace.Write(GetType().Name + " tick");
            yield return null;
        }
    }
}

public class Disabled : Ticks
{
}

public class Deactivated : Ticks
{
}

// Asks, by the route the settings' count selects, for a call after no number of seconds, then for an
// invoke a quarter second on; writes each Update, and where its routine resumes.
public class DelaysByNaN : MonoBehaviour
{
    void Start()
    {
        switch (Settings.Count)
        {
            case 0: Invoke("Never", float.NaN); break;
            case 1: InvokeRepeating("Never", float.NaN, 0.5f); break;
            case 2: Destroy(this, float.NaN); break;
            case 3: Destroy(gameObject, float.NaN); break;
            case 4: StartCoroutine("Fly"); break;
            case 5: StartCoroutine(Fly()); break;
            case 6: StartCoroutine(FlyLonger()); break;
        }
        Invoke("Later", 0.25f);
    }

    IEnumerator Fly()
    {
        Trace.Write("fly");
        yield return new WaitForSeconds(float.NaN);
        Trace.Write("resumed");
    }

    IEnumerator FlyLonger()
    {
        yield return new WaitsLonger(float.NaN);
        Trace.Write("resumed");
    }

    void Never() { Trace.Write("never"); }
    void Later() { Trace.Write("later"); }
    void Update() { Trace.Write("update"); }
}

// An enumerator that counts its collection.
public class CountedSteps : IEnumerator
{
    public static int Made;
    public static int Finished;
    public static int Collected;

    int steps;
    readonly object yielded;

    public CountedSteps(int steps, object yielded)
    {
        this.steps = steps;
        this.yielded = yielded;
        ++Made;
    }

    ~CountedSteps() { ++Collected; }

    public bool MoveNext()
    {
        if (steps-- > 0)
            return true;
        ++Finished;
        return false;
    }

    public object Current { get { return yielded; } }

    public void Reset() { }
}

// Many coroutines of every kind of wait, some waiting for each other, some wrappers dropped at once.
public class Stress : MonoBehaviour
{
    public static int Ended;

    void Start()
    {
        int count = Settings.Count;
        for (int i = 0; i < count; ++i)
        {
            int steps = 1 + i % 4;
            switch (i % 5)
            {
                case 0: StartCoroutine(new CountedSteps(steps, null)); break;
                case 1: StartCoroutine(new CountedSteps(steps, new WaitForSeconds(0.0625f * steps))); break;
                case 2: StartCoroutine(new CountedSteps(steps, new WaitForFixedUpdate())); break;
                case 3: StartCoroutine(new CountedSteps(steps, new WaitForEndOfFrame())); break;
                case 4: StartCoroutine(WaitsFor(StartCoroutine(new CountedSteps(steps, "text")))); break;
            }
        }
    }

    IEnumerator WaitsFor(Coroutine other)
    {
        yield return other;
        ++Ended;
    }
}

// Keeps the wrapper of a coroutine that ends in the next frame and yields it later.
public class YieldsEnded : MonoBehaviour
{
    Coroutine shortOne;

    void Start()
    {
        shortOne = StartCoroutine(Short());
    }

    IEnumerator Short()
    {
        yield return null;
        Trace.Write("short ends");
    }

    public void WaitForEnded() { StartCoroutine(Late()); }

    IEnumerator Late()
    {
        Trace.Write("late waits");
        yield return shortOne;
        Trace.Write("late resumed");
    }

    public void Forget() { shortOne = null; }
}

public class StartResults : MonoBehaviour
{
    void Start()
    {
        Trace.Write(StartCoroutine(EndsAtOnce()) == null ? "ended at once: null" : "ended at once: coroutine");
        Trace.Write(StartCoroutine(YieldsOnce()) == null ? "yields: null" : "yields: coroutine");
        Trace.Write(StartCoroutine("YieldsOnce") == null ? "by name: null" : "by name: coroutine");
        Trace.Write(StartCoroutine("NotACoroutine", 3) == null ? "plain method: null" : "plain method: coroutine");
    }

    IEnumerator EndsAtOnce()
    {
        Trace.Write("first step");
        yield break;
    }

    IEnumerator YieldsOnce()
    {
        yield return null;
    }

    void NotACoroutine(int value) { Trace.Write("plain " + value); }
}

public class WaitsForDownload : MonoBehaviour
{
    IEnumerator Start()
    {
        yield return Downloads.Pending();
        Trace.Write("download done");
    }
}

public class YieldsDetachedDownload : MonoBehaviour
{
    IEnumerator Start()
    {
        yield return Downloads.WithoutDownload();
        Trace.Write("resumed");
    }
}

// MoveNext and Current only as explicit interface members: not found by name.
public class HiddenEnumerator : IEnumerator
{
    bool IEnumerator.MoveNext() { return false; }
    object IEnumerator.Current { get { return null; } }
    void IEnumerator.Reset() { }
}

public class StartFailures : MonoBehaviour
{
    public void StartHidden() { Trace.Write(StartCoroutine(new HiddenEnumerator()) == null ? "hidden: null" : "hidden"); }
    public void StartMissing() { Trace.Write(StartCoroutine("Missing") == null ? "missing: null" : "missing"); }
    public void StartLoop() { StartCoroutine(Loop()); }
    public void StartLoopByName() { StartCoroutine("Loop"); }

    IEnumerator Loop()
    {
        while (true)
            yield return null;
    }
}

// B throws in its second step; A, waiting for it, ends without resuming.
public class ThrowsWhileAwaited : MonoBehaviour
{
    void Start()
    {
        StartCoroutine(A());
    }

    IEnumerator A()
    {
        yield return StartCoroutine(B());
        Trace.Write("A resumed");
    }

    IEnumerator B()
    {
        yield return null;
        throw new InvalidOperationException("B failed");
    }
}

// Awake starts a coroutine that counts a step each frame.
public class AwakeStartsCounting : MonoBehaviour
{
    void Awake()
    {
        Trace.Write("awake");
        StartCoroutine(Count());
    }

    IEnumerator Count()
    {
        while (true)
        {
            Trace.Write("count");
            yield return null;
        }
    }
}
