using System;
using System.Collections.Generic;
using System.Reflection;
using System.Reflection.Emit;
using System.Threading;
using TavikEngine;

// Value types of a given size, for frames of that size.
public struct Bytes16 { public long a, b; }
public struct Bytes32 { public Bytes16 a, b; }
public struct Bytes64 { public Bytes32 a, b; }
public struct Bytes128 { public Bytes64 a, b; }
public struct Bytes256 { public Bytes128 a, b; }
public struct Bytes512 { public Bytes256 a, b; }
public struct Bytes1K { public Bytes512 a, b; }
public struct Bytes2K { public Bytes1K a, b; }
public struct Bytes4K { public Bytes2K a, b; }
public struct Bytes8K { public Bytes4K a, b; }
public struct Bytes16K { public Bytes8K a, b; }
public struct Bytes32K { public Bytes16K a, b; }
public struct Bytes64K { public Bytes32K a, b; }
public struct Bytes96K { public Bytes64K a; public Bytes32K b; }
public struct Bytes192K { public Bytes64K a, b, c; }
public struct Bytes128K { public Bytes64K a, b; }
public struct Bytes256K { public Bytes128K a, b; }
public struct Bytes512K { public Bytes256K a, b; }

// Counts its disposals through a helper of its own.
public class CountedScope : IDisposable
{
    static int s_Disposed;

    static void Count()
    {
        ++s_Disposed;
    }

    public void Dispose()
    {
        Count();
    }
}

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

    // Each level leaves a using block, whose disposal calls a helper, while the overflow unwinds.
    static int Using(int depth)
    {
        using (new CountedScope())
        {
            return Using(depth + 1) + 1;
        }
    }

    // A method the script emits, given to this class: each level concatenates a string, then calls itself.
    static Func<int, int> Emitted()
    {
        DynamicMethod method = new DynamicMethod("Emitted", typeof(int), new Type[] { typeof(int) },
                                                 typeof(RunawayRecursion));
        ILGenerator code = method.GetILGenerator();
        code.DeclareLocal(typeof(string));
        code.Emit(OpCodes.Ldstr, "level ");
        code.Emit(OpCodes.Ldarg_0);
        code.Emit(OpCodes.Box, typeof(int));
        code.Emit(OpCodes.Call, typeof(string).GetMethod("Concat", new Type[] { typeof(object), typeof(object) }));
        code.Emit(OpCodes.Stloc_0);
        code.Emit(OpCodes.Ldarg_0);
        code.Emit(OpCodes.Ldc_I4_1);
        code.Emit(OpCodes.Add);
        code.Emit(OpCodes.Call, method);
        code.Emit(OpCodes.Ldloc_0);
        code.Emit(OpCodes.Callvirt, typeof(string).GetMethod("get_Length"));
        code.Emit(OpCodes.Add);
        code.Emit(OpCodes.Ret);
        return (Func<int, int>)method.CreateDelegate(typeof(Func<int, int>));
    }

    // Allocates the given bytes on the stack, as stackalloc does, and reads the first.
    static Func<int, int> StackAllocation()
    {
        DynamicMethod method = new DynamicMethod("StackAllocation", typeof(int), new Type[] { typeof(int) },
                                                 typeof(RunawayRecursion));
        ILGenerator code = method.GetILGenerator();
        code.Emit(OpCodes.Ldarg_0);
        code.Emit(OpCodes.Conv_U);
        code.Emit(OpCodes.Localloc);
        code.Emit(OpCodes.Ldind_U1);
        code.Emit(OpCodes.Ret);
        return (Func<int, int>)method.CreateDelegate(typeof(Func<int, int>));
    }

    // Call nothing, with a frame of 192 KB or of 96 KB, and allocate.
    static int Frame192K(int depth)
    {
        Bytes192K frame = default(Bytes192K);
        byte[] bytes = new byte[100000];
        return (int)frame.c.b.a.a.a.a.a.a.a.a.a.a.a.b + bytes.Length + depth;
    }

    static int Frame96K(int depth)
    {
        Bytes96K frame = default(Bytes96K);
        byte[] bytes = new byte[100000];
        return (int)frame.b.a.a.a.a.a.a.a.a.a.a.a.b + bytes.Length + depth;
    }

    // Each level calls a method of a large frame: 192 KB, 96 KB on a 256 KB thread (where 192 KB would
    // pass its whole stack at the first level). The level's own 16 KB keep the recursion short.
    static int CallsLargeFrame(int depth, bool onThread)
    {
        Bytes16K own = default(Bytes16K);
        int size = onThread ? Frame96K(depth) : Frame192K(depth);
        return CallsLargeFrame(depth + 1, onThread) + size + (int)own.a.a.a.a.a.a.a.a.a.a.a;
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
        case "using": return Using(0);
        case "emitted": return Emitted()(0);
        case "large frame": return CallsLargeFrame(0, variant.StartsWith(kOnThread));
        // More than the main thread's whole stack.
        case "stack allocation": return StackAllocation()(32 << 20);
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

// Recurses without end on a thread of its own with a small stack, or enters a frame larger than that
// stack, and does not catch what ends it.
public class UncaughtThreadRecursion : MonoBehaviour
{
    public int stackKB = 256;
    public bool hugeFrame;
    int m_Frames;

    static int Plain(int depth)
    {
        return Plain(depth + 1) + 1;
    }

    // A frame larger than the thread's whole stack.
    static int HugeFrame()
    {
        Bytes512K frame = default(Bytes512K);
        return (int)frame.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.b;
    }

    void Recurse()
    {
        Console.WriteLine("thread returned: " + (hugeFrame ? HugeFrame() : Plain(0)));
    }

    static bool s_Listening;

    void Start()
    {
        if (!s_Listening)
            AppDomain.CurrentDomain.UnhandledException += (sender, args) =>
                Console.WriteLine("handled: " + args.ExceptionObject.GetType().Name + ", terminating: " + args.IsTerminating);
        s_Listening = true;
        Thread thread = new Thread(Recurse, stackKB * 1024);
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
