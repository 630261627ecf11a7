using System;
using System.Reflection;

namespace TavikEngine
{
    // Calls a script method by name through reflection, with at most one argument, for the host when
    // the argument needs converting.
    class SetupCoroutine
    {
        const BindingFlags InstanceInvoke =
            BindingFlags.InvokeMethod | BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Instance;
        const BindingFlags StaticInvoke =
            BindingFlags.InvokeMethod | BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Static;

        static object[] Arguments(object value)
        {
            return value == null ? null : new object[] { value };
        }

        public static object InvokeMember(object target, string name, object value)
        {
            return target.GetType().InvokeMember(name, InstanceInvoke, null, target, Arguments(value), null, null, null);
        }

        public static object InvokeStatic(Type klass, string name, object value)
        {
            return klass.InvokeMember(name, StaticInvoke, null, null, Arguments(value), null, null, null);
        }
    }
}
