using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // A call of a script method at a time of a clip. An event made by its constructor owns its
    // native record and frees it when finalised; one lent by the engine to an event callback may only
    // be read, and only during the callback.
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class AnimationEvent
    {
        internal IntPtr m_EventRecord;
        internal int m_Ownership;

        ~AnimationEvent()
        {
            if (m_Ownership != 0)
                Destroy();
        }

        void Destroy()
        {
            INTERNAL_CALL_Destroy(this);
        }
    }

    // Transform, field and material curves with events; scripts fill and clear them.
    public sealed partial class AnimationClip : Object
    {
        // Assigns the curve to the property of the component of that type below the animated object
        // at the relative path; a null curve removes it.
        public void SetCurve(string relativePath, Type type, string propertyName, AnimationCurve curve)
        {
            INTERNAL_CALL_SetCurve(this, relativePath, type, propertyName, curve);
        }

        public void EnsureQuaternionContinuity()
        {
            INTERNAL_CALL_EnsureQuaternionContinuity(this);
        }

        public void ClearCurves()
        {
            INTERNAL_CALL_ClearCurves(this);
        }

        // The clip keeps a copy, ordered by time.
        public void AddEvent(AnimationEvent evt)
        {
            INTERNAL_CALL_AddEvent(this, evt);
        }
    }
}
