using System.Runtime.InteropServices;

namespace TavikEngine
{
    // A set of the 32 layers: bit i set means layer i is included. Stored in script fields as a
    // "BitField".
    [StructLayout(LayoutKind.Sequential)]
    public partial struct LayerMask
    {
        private int m_Mask;

        public int value
        {
            get { return m_Mask; }
            set { m_Mask = value; }
        }

        // The layer's name in the engine's layer table.
        public static string LayerToName(int layer)
        {
            return INTERNAL_CALL_LayerToName(layer);
        }

        // The number of a named layer, -1 for a name no layer has.
        public static int NameToLayer(string layerName)
        {
            return INTERNAL_CALL_NameToLayer(layerName);
        }

        public static implicit operator int(LayerMask mask)
        {
            return mask.m_Mask;
        }

        public static implicit operator LayerMask(int mask)
        {
            LayerMask result;
            result.m_Mask = mask;
            return result;
        }
    }
}
