using System;
using System.Collections.Generic;
using System.Reflection;
using System.Threading;
using TavikEngine;

// Recurses without end in Start, twice, each level doing the work its variant names before it goes
// deeper, and prints "recursion <variant> ends in: <exception>"; on the second frame it prints that
// it goes on, with work of every kind. A variant "thread <work>" recurses on a thread of its own with
// a small stack, which Start waits for.
public class RunawayRecursion : MonoBehaviour
{
    public string variant = "";
    int m_Frames;

    const int kSmallStack = 256 * 1024;
    const string kOnThread = "thread ";

    void Say(string what)
    {
        Console.WriteLine("recursion " + variant + " " + what);
        Console.Out.Flush();
    }

    int Plain(int depth)
    {
        return Plain(depth + 1) + 1;
    }

    int Concat(int depth)
    {
        string text = "level " + depth;
        return Concat(depth + 1) + text.Length;
    }

    int Format(int depth)
    {
        string text = string.Format("{0}:{1}", depth, 2.5f);
        return Format(depth + 1) + text.Length;
    }

    int FloatText(float value)
    {
        string text = value.ToString();
        return FloatText(value + 1) + text.Length;
    }

    int Dictionaries(int depth)
    {
        Dictionary<int, string> table = new Dictionary<int, string>();
        table[depth] = "level";
        return Dictionaries(depth + 1) + table.Count;
    }

    static readonly MethodInfo s_Reflected = typeof(RunawayRecursion).GetMethod("Reflected");

    public int Reflected(int depth)
    {
        return (int)s_Reflected.Invoke(this, new object[] { depth + 1 }) + 1;
    }

    // Each level's finally block recurses without end again while the overflow unwinds.
    int FinallyEveryLevel(int depth)
    {
        try
        {
            return FinallyEveryLevel(depth + 1) + 1;
        }
        finally
        {
            Plain(0);
        }
    }

    // Only the outermost level's finally block recurses again: one more overflow while the first unwinds.
    int FinallyOnce(int depth)
    {
        try
        {
            return FinallyOnce(depth + 1) + 1;
        }
        finally
        {
            if (depth == 0)
                Plain(0);
        }
    }

    // The class library recurses, not the script: a chain of exceptions, each the inner one of the next.
    int Nested()
    {
        Exception chain = new Exception("innermost");
        for (int level = 0; level < 1000000; ++level)
            chain = new Exception("level", chain);
        return chain.ToString().Length;
    }

    int Recurse()
    {
        switch (variant.StartsWith(kOnThread) ? variant.Substring(kOnThread.Length) : variant)
        {
        case "plain": return Plain(0);
        case "concat": return Concat(0);
        case "format": return Format(0);
        case "float": return FloatText(0.5f);
        case "dictionary": return Dictionaries(0);
        case "reflection": return Reflected(0);
        case "nested": return Nested();
        case "finally once": return FinallyOnce(0);
        case "finally every level": return FinallyEveryLevel(0);
        }
        throw new ArgumentException("no variant " + variant);
    }

    void Start()
    {
        if (!variant.StartsWith(kOnThread))
        {
            RecurseTwice();
            return;
        }
        Thread thread = new Thread(RecurseTwice, kSmallStack);
        thread.Start();
        thread.Join();
    }

    void RecurseTwice()
    {
        for (int round = 0; round < 2; ++round)
        {
            try
            {
                Say("returned: " + Recurse());
            }
            catch (Exception exception)
            {
                // Reflection wraps the exception once per level.
                Exception inner = exception;
                while (inner is TargetInvocationException && inner.InnerException != null)
                    inner = inner.InnerException;
                Say("ends in: " + inner.GetType().Name);
            }
        }
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        Dictionary<string, float> table = new Dictionary<string, float>();
        table[string.Format("{0}", variant)] = 1.5f;
        Say("goes on: " + table[variant].ToString() + " " + transform.position + " " +
            s_Reflected.Name);
    }
}

// Recurses without end on a thread of its own with a small stack and does not catch what ends it.
public class UncaughtThreadRecursion : MonoBehaviour
{
    int m_Frames;

    static int Plain(int depth)
    {
        return Plain(depth + 1) + 1;
    }

    static void Recurse()
    {
        Console.WriteLine("thread returned: " + Plain(0));
    }

    void Start()
    {
        Thread thread = new Thread(Recurse, 256 * 1024);
        thread.Start();
        thread.Join();
    }

    void Update()
    {
        if (++m_Frames == 2)
            Console.WriteLine("thread recursion goes on");
    }
}

// Recurses without end and catches the overflow on every frame, on a thread of its own with a small
// stack (many overflows in little time), and prints how much the managed heap (after a full
// collection) and the resident memory grew from the first measured frame to the last:
// "overflow memory grew: <heap KB> KB heap, <resident KB> KB resident".
public class RepeatedOverflow : MonoBehaviour
{
    public int firstMeasuredFrame = 50;
    public int lastMeasuredFrame = 1000;
    int m_Frames;
    long m_Heap;
    long m_Resident;
    readonly AutoResetEvent m_Go = new AutoResetEvent(false);
    readonly AutoResetEvent m_Done = new AutoResetEvent(false);

    static int Plain(int depth)
    {
        return Plain(depth + 1) + 1;
    }

    void OverflowEachTime()
    {
        while (true)
        {
            m_Go.WaitOne();
            try
            {
                Plain(0);
            }
            catch (StackOverflowException)
            {
            }
            m_Done.Set();
        }
    }

    static long ResidentKB()
    {
        foreach (string line in System.IO.File.ReadAllLines("/proc/self/status"))
            if (line.StartsWith("VmRSS:"))
                return long.Parse(line.Substring(6).Trim().Split(' ')[0]);
        return 0;
    }

    static long HeapKB()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
        return GC.GetTotalMemory(true) / 1024;
    }

    void Start()
    {
        Thread thread = new Thread(OverflowEachTime, 256 * 1024);
        thread.IsBackground = true;
        thread.Start();
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames > lastMeasuredFrame)
            return;
        m_Go.Set();
        m_Done.WaitOne();
        if (m_Frames == firstMeasuredFrame)
        {
            m_Heap = HeapKB();
            m_Resident = ResidentKB();
        }
        else if (m_Frames == lastMeasuredFrame)
        {
            Console.WriteLine("overflow memory grew: " + (HeapKB() - m_Heap) + " KB heap, " +
                              (ResidentKB() - m_Resident) + " KB resident");
            Console.Out.Flush();
        }
    }
}
