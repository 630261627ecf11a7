using System.Runtime.CompilerServices;

namespace TavikTests
{
    // Data files for tests of loading by path.
    public static class NativeData
    {
        // Opens the data folder as the player does: its files by path (relative ones under the folder),
        // the built-in resource file beside them and the resources list of its mainData. False when the
        // folder holds no mainData or no resources list.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool Open(string folder);
    }
}
