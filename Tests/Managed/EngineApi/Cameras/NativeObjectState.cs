using System.Runtime.CompilerServices;

namespace TavikTests
{
    // What the graphics calls leave in native objects that scripts cannot read themselves.
    public static class NativeObjectState
    {
        // The flag byte of the object behind the wrapper; -1 for null or a destroyed object.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int FlagByte(TavikEngine.Object target);
    }
}
