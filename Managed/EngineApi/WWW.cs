using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // A download. A coroutine that yields one resumes when the download is done.
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class WWW
    {
        // The native download; read by the engine by position.
        internal IntPtr m_Ptr;
    }
}
