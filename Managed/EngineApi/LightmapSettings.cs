using System.Runtime.InteropServices;

namespace TavikEngine
{
    // One entry of the scene's lightmap list: the lightmap texture, unchecked.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class LightmapData
    {
        internal Texture2D m_Lightmap;

        public Texture2D lightmap
        {
            get { return m_Lightmap; }
            set { m_Lightmap = value; }
        }
    }

    // The scene's lightmap list, indexed by each renderer's lightmapIndex.
    public sealed partial class LightmapSettings
    {
    }
}
