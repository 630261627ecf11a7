using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // A ping probe of an address. This player sends no ping: the probe never finishes and its time
    // stays -1. It owns a native record from its constructor until DestroyPing or its finaliser.
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class Ping
    {
        internal IntPtr m_Ptr;

        ~Ping()
        {
            DestroyPing();
        }

        // Frees the record; a second call does nothing. Afterwards isDone is false and time and ip raise.
        public void DestroyPing()
        {
            INTERNAL_CALL_DestroyPing(this);
        }
    }
}
