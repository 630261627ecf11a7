using System.Runtime.CompilerServices;

namespace TavikTests
{
    // A local HTTP server on 127.0.0.1 (Tests/Tools/http_test_server.py) serving a temporary folder,
    // started on first use and kept for the rest of the run (at most a minute).
    public static class NativeWeb
    {
        // The URL of a path on the server ("/file/NAME" is a file of the served folder); empty when
        // the server could not start.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern string Url(string path);

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern string ServedFolder();

        // Native downloads alive, finished or not.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int LiveDownloads();

        // A new text asset holding the bytes.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern TavikEngine.TextAsset CreateTextAsset(byte[] bytes);
    }
}
