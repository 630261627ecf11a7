using System;
using System.Runtime.CompilerServices;
using System.Threading;
using System.Threading.Tasks;
using TavikEngine;

// Keeps a preference, then lets an exception go uncaught in the work TAVIK_THROWER names: "worker" (a
// thread of its own), "pool" (a thread-pool work item), "timer", "async void" or "finalizer", or keeps
// work failing until the process ends ("at exit"). Prints each frame, and on the second whether the
// same kind of work still runs. With TAVIK_HANDLER set it prints what AppDomain.UnhandledException
// hands over.
public class Thrower : MonoBehaviour
{
    static volatile bool s_Ran;
    static int s_WorkerFailures;
    static int s_FinalizerFailures;
    static int s_Overflows;
    static Timer s_Timer;
    int m_Frames;

    class Doomed
    {
        ~Doomed()
        {
            Interlocked.Increment(ref s_FinalizerFailures);
            Fail("finalizer");
        }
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

    // Runs the work, failing or not; the caller goes on once the work has got past its failure point.
    static void Work(string where, bool fail, ManualResetEvent done)
    {
        try
        {
            if (fail)
                Fail(where);
            s_Ran = true;
        }
        finally
        {
            done.Set();
        }
    }

    static async void AsyncWork(bool fail, ManualResetEvent done)
    {
        await Task.Yield();
        Work("async void", fail, done);
    }

    static int Overflow(int depth)
    {
        return Overflow(depth + 1) + 1;
    }

    // Until the process ends: threads that fail one after another, small threads that overflow their
    // stacks, work items and finalizers that fail, enough of them that some are being logged whenever
    // the exit comes.
    static void FailUntilTheEnd()
    {
        ThreadStart workers = () => {
            while (true)
            {
                Thread thread = new Thread(() => {
                    Interlocked.Increment(ref s_WorkerFailures);
                    Fail("worker thread");
                });
                thread.Start();
                thread.Join();
            }
        };
        // Too small for a catch: the overflow leaves the thread without its exception object.
        ThreadStart overflows = () => {
            while (true)
            {
                Thread thread = new Thread(() => {
                    Interlocked.Increment(ref s_Overflows);
                    Overflow(0);
                }, 128 * 1024);
                thread.Start();
                thread.Join();
            }
        };
        ThreadStart finalizers = () => {
            while (true)
            {
                for (int dropped = 0; dropped < 10; ++dropped)
                    Drop(true);
                GC.Collect();
                Thread.Sleep(1);
            }
        };
        int queued = 0;
        ThreadStart pool = () => {
            while (true)
            {
                if (Volatile.Read(ref queued) < 16)
                {
                    Interlocked.Increment(ref queued);
                    ThreadPool.QueueUserWorkItem(_ => { Interlocked.Decrement(ref queued); Fail("thread pool"); });
                }
                else
                    Thread.Sleep(1);
            }
        };
        foreach (ThreadStart loop in new[] { workers, workers, overflows, pool, finalizers })
            new Thread(loop) { IsBackground = true }.Start();
    }

    static void Run(string kind, bool fail)
    {
        ManualResetEvent done = new ManualResetEvent(false);
        if (kind == "at exit")
        {
            if (fail)
                FailUntilTheEnd();
            // Threads and finalizers are failing in earnest before the last frames.
            while (Volatile.Read(ref s_WorkerFailures) < 20 || Volatile.Read(ref s_FinalizerFailures) < 20 ||
                   Volatile.Read(ref s_Overflows) < 3)
                Thread.Sleep(1);
            s_Ran = true;
        }
        else if (kind == "worker")
        {
            Thread thread = new Thread(() => { if (fail) Fail("worker thread"); s_Ran = true; });
            thread.Start();
            thread.Join();
        }
        else if (kind == "pool")
        {
            ThreadPool.QueueUserWorkItem(_ => Work("thread pool", fail, done));
            done.WaitOne();
        }
        else if (kind == "timer")
        {
            s_Timer = new Timer(_ => Work("timer", fail, done), null, 0, Timeout.Infinite);
            done.WaitOne();
        }
        else if (kind == "async void")
        {
            AsyncWork(fail, done);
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
        if (Environment.GetEnvironmentVariable("TAVIK_HANDLER") != null)
            AppDomain.CurrentDomain.UnhandledException += (sender, args) =>
                Say("handled: " + ((Exception)args.ExceptionObject).Message + ", terminating: " + args.IsTerminating);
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
            // The work's thread may still be unwinding the first failure; give it a moment to run the next.
            for (int wait = 0; wait < 100 && !s_Ran; ++wait)
                Thread.Sleep(10);
            Say("the same work still runs: " + s_Ran);
        }
        Say("frame " + m_Frames);
    }
}
