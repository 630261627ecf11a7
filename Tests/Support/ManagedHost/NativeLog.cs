using System.Runtime.CompilerServices;

namespace TavikTests
{
    // The engine's log as the test host records it.
    public static class NativeLog
    {
        // The reports logged since the last call, one a line, and forgets them.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern string TakeReports();

        // The same, each as the console takes it: "<log|error> <mode> <file>: <message>", followed by
        // " (context <name>)" for a report about an object; forgets them too.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern string TakeConsoleReports();
    }
}
