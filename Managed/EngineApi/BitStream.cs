using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // The state a network view synchronises, read or written in one call per value. The engine hands
    // scripts a stream only while it synchronises networked state, which this player never does: a
    // stream without a native stream raises a null-reference exception on every member.
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class BitStream
    {
        internal IntPtr m_Ptr;

        const float DefaultMaxDelta = 0.00001F;

        public void Serialize(ref bool value)
        {
            int asInt = value ? 1 : 0;
            INTERNAL_CALL_Serializeb(this, ref asInt);
            value = asInt != 0;
        }

        public void Serialize(ref char value) { INTERNAL_CALL_Serializec(this, ref value); }

        public void Serialize(ref short value) { INTERNAL_CALL_Serializes(this, ref value); }

        public void Serialize(ref int value) { INTERNAL_CALL_Serializei(this, ref value); }

        public void Serialize(ref float value) { Serialize(ref value, DefaultMaxDelta); }

        public void Serialize(ref float value, float maxDelta) { INTERNAL_CALL_Serializef(this, ref value, maxDelta); }

        public void Serialize(ref Quaternion value) { Serialize(ref value, DefaultMaxDelta); }

        public void Serialize(ref Quaternion value, float maxDelta)
        {
            INTERNAL_CALL_Serializeq(this, ref value, maxDelta);
        }

        public void Serialize(ref Vector3 value) { Serialize(ref value, DefaultMaxDelta); }

        public void Serialize(ref Vector3 value, float maxDelta) { INTERNAL_CALL_Serializev(this, ref value, maxDelta); }

        public void Serialize(ref NetworkPlayer value)
        {
            int index = value.index;
            INTERNAL_CALL_Serializei(this, ref index);
            value.index = index;
        }

        public void Serialize(ref NetworkViewID viewID) { INTERNAL_CALL_Serializen(this, ref viewID); }

        public void Serialize(ref string value) { INTERNAL_CALL_Serialize(this, ref value); }
    }
}
