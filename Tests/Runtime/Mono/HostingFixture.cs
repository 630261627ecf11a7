using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TavikHostingFixture
{
    [StructLayout(LayoutKind.Sequential)]
    public struct Sample
    {
        public int count;
        public float scale;
    }

    public partial class NativeCalls
    {
        // "<exception type>|<message>" of what the action threw, or "none".
        static string Outcome(Action action)
        {
            try
            {
                action();
            }
            catch (Exception error)
            {
                return error.GetType().FullName + "|" + error.Message;
            }
            return "none";
        }

        public static string NullReceiver()
        {
            return Outcome(() => InstanceIDOf(null));
        }

        public static string Raise(int kind)
        {
            return Outcome(() => RaiseHoldingGuard(kind));
        }

        public static string RoundTrip(string text)
        {
            return Echo(text);
        }

        public static string ValueTypes()
        {
            Sample sample = new Sample { count = 3, scale = 1.5f };
            Sample offset = new Sample { count = 1, scale = 0.25f };
            Sample copy;
            Sample result = Doubled(sample, ref offset, out copy);
            return string.Format("{0} {1} {2} {3}", result.count, result.scale, copy.count, copy.scale);
        }

        public static int Booleans()
        {
            return CountTrue(true, false) * 10 + CountTrue(true, true);
        }
    }

    // A script whose method fails at a known line.
    public class FailingScript
    {
        [MethodImpl(MethodImplOptions.NoInlining)]
        public static void Fail()
        {
            string missing = null;
            Console.WriteLine(missing.Length);
        }

        public int Calls;
        public string Last = "";
        public void NoArguments() { ++Calls; }
        public void TakesInt(int value) { Last = "int " + value; }
        public void TakesTwo(int a, int b) { ++Calls; }
        public static string Describe(string text) { return "[" + text + "]"; }
    }
}

namespace TavikEditor
{
    public class Probe
    {
        public static string Where() { return "editor probe"; }
    }

    public class EditorOnly
    {
        public static string Where() { return "editor only"; }
    }
}

namespace TavikEngine
{
    public class Probe
    {
        public static string Where() { return "engine probe"; }
    }
}

namespace TavikHostingFixture
{
    public class WithOwnConstructor
    {
        public int Value;
        public WithOwnConstructor() { Value = 5; }
    }

    public class OnlyParameterConstructor : WithOwnConstructor
    {
        public OnlyParameterConstructor(int value) { Value = value; }
    }

    public class ThrowingConstructor
    {
        public ThrowingConstructor() { throw new InvalidOperationException("from the constructor"); }
    }

    // Exceptions whose text cannot be read.
    public class MessageThrows : Exception
    {
        public override string Message { get { throw new InvalidOperationException("no message"); } }
    }

    public class Holder
    {
        public class StackTraceThrows : Exception
        {
            public override string StackTrace { get { throw new InvalidOperationException("no trace"); } }
        }
    }

    // A handle on a reference-counted native object: the native address is its first field.
    public class CountedHandle
    {
        public IntPtr native;
    }
}
