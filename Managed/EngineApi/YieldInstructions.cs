using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // Base of the values a coroutine yields to tell the engine when to run its next step.
    [StructLayout(LayoutKind.Sequential)]
    public class YieldInstruction
    {
    }

    // Resumes the coroutine in the first frame at least this many seconds of game time later.
    [StructLayout(LayoutKind.Sequential)]
    public class WaitForSeconds : YieldInstruction
    {
        // Read by the engine by position.
        internal float m_Seconds;

        public WaitForSeconds(float seconds)
        {
            m_Seconds = seconds;
        }
    }

    // Resumes the coroutine after the next fixed time step.
    [StructLayout(LayoutKind.Sequential)]
    public class WaitForFixedUpdate : YieldInstruction
    {
    }

    // Resumes the coroutine once the frame has been rendered.
    [StructLayout(LayoutKind.Sequential)]
    public class WaitForEndOfFrame : YieldInstruction
    {
    }

    // A running coroutine, as StartCoroutine returns it; yielding it waits until that coroutine ends.
    // Only the engine makes one.
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class Coroutine : YieldInstruction
    {
        // The engine's record of the coroutine.
        internal IntPtr m_Ptr;

        private Coroutine()
        {
        }

        private void ReleaseCoroutine()
        {
            INTERNAL_CALL_ReleaseCoroutine(this);
        }

        ~Coroutine()
        {
            ReleaseCoroutine();
        }
    }
}
