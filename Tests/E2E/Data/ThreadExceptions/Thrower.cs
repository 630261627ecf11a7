using System;
using System.Runtime.CompilerServices;
using System.Threading;
using TavikEngine;

// Keeps a preference, then lets an exception go uncaught in the work TAVIK_THROWER names: "worker" (a
// thread of its own), "pool" (a thread-pool work item) or "finalizer". Prints each frame, and on the
// second whether the same kind of work still runs.
public class Thrower : MonoBehaviour
{
    static volatile bool s_Ran;
    int m_Frames;

    class Doomed
    {
        ~Doomed() { Fail("finalizer"); }
    }

    class Quiet
    {
        ~Quiet() { s_Ran = true; }
    }

    static void Say(string line)
    {
        Console.WriteLine(line);
        Console.Out.Flush();
    }

    static void Fail(string where)
    {
        throw new InvalidOperationException("uncaught on the " + where);
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    static void Drop(bool doomed)
    {
        object dropped = doomed ? (object)new Doomed() : new Quiet();
        dropped.GetHashCode();
    }

    static void Run(string kind, bool fail)
    {
        if (kind == "worker")
        {
            Thread thread = new Thread(() => { if (fail) Fail("worker thread"); s_Ran = true; });
            thread.Start();
            thread.Join();
        }
        else if (kind == "pool")
        {
            ManualResetEvent done = new ManualResetEvent(false);
            ThreadPool.QueueUserWorkItem(_ => {
                try
                {
                    if (fail)
                        Fail("thread pool");
                    s_Ran = true;
                }
                finally
                {
                    done.Set();
                }
            });
            done.WaitOne();
        }
        else if (kind == "finalizer")
        {
            // The collector scans the stack conservatively: a quiet object may be kept a while longer.
            for (int attempt = 0; attempt < (fail ? 1 : 20) && !s_Ran; ++attempt)
            {
                for (int dropped = 0; dropped < (fail ? 1 : 100); ++dropped)
                    Drop(fail);
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
        }
    }

    void Start()
    {
        PlayerPrefs.SetString("kept", "before the exception");
        Run(Environment.GetEnvironmentVariable("TAVIK_THROWER"), true);
        Say("after the exception");
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
        {
            Run(Environment.GetEnvironmentVariable("TAVIK_THROWER"), false);
            // The pool's thread may still be unwinding the first item; give it a moment to run the next.
            for (int wait = 0; wait < 100 && !s_Ran; ++wait)
                Thread.Sleep(10);
            Say("the same work still runs: " + s_Ran);
        }
        Say("frame " + m_Frames);
    }
}
