using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // Base of every managed class that stands for a native engine object. The native side reads and
    // writes the two fields by position, right behind the runtime's object header.
    [StructLayout(LayoutKind.Sequential)]
    public partial class Object
    {
        // Instance ID of the bound native object; 0 when not bound.
        private int m_InstanceID;
        // Address of the bound native object; cleared when it is destroyed.
        private IntPtr m_NativeObject;
    }
}
