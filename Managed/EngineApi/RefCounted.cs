using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // A handle on a native object that keeps its own reference count. The engine makes each handle
    // and counts it as one reference; the handle gives it back when it is finalised. Handles on one
    // native object compare equal, and a handle without a native object equals null.
    [StructLayout(LayoutKind.Sequential)]
    public partial class RefCounted
    {
        // Read by the engine by position.
        internal IntPtr m_Ptr;

        public RefCounted()
        {
        }

        ~RefCounted()
        {
            Internal_ReleaseRefCounted();
        }

        private void Internal_ReleaseRefCounted()
        {
            INTERNAL_CALL_Internal_ReleaseRefCounted(this);
        }

        public override bool Equals(object other)
        {
            return this == (other as RefCounted);
        }

        public override int GetHashCode()
        {
            return unchecked((int)m_Ptr.ToInt64());
        }

        public static bool operator ==(RefCounted a, RefCounted b)
        {
            bool aIsNull = (object)a == null;
            bool bIsNull = (object)b == null;
            if (!aIsNull && !bIsNull)
                return a.m_Ptr == b.m_Ptr;
            if (aIsNull && !bIsNull)
                return b.m_Ptr == IntPtr.Zero;
            return aIsNull || a.m_Ptr == IntPtr.Zero;
        }

        public static bool operator !=(RefCounted a, RefCounted b)
        {
            return !(a == b);
        }

        // The truth test: a handle on a live native object.
        public static implicit operator bool(RefCounted obj)
        {
            return obj != null;
        }
    }
}
