namespace TavikEngine
{
    // One display mode: size in pixels and refresh rate in hertz.
    public struct Resolution
    {
        private int m_Width;
        private int m_Height;
        private int m_RefreshRate;

        public int width
        {
            get { return m_Width; }
            set { m_Width = value; }
        }

        public int height
        {
            get { return m_Height; }
            set { m_Height = value; }
        }

        public int refreshRate
        {
            get { return m_RefreshRate; }
            set { m_RefreshRate = value; }
        }
    }

    // The device screen: its size, orientation and cursor flags.
    public sealed partial class Screen
    {
        public static Resolution[] GetResolution() { return resolutions; }

        public static void SetResolution(int width, int height, bool fullscreen, int preferredRefreshRate)
        {
            INTERNAL_CALL_SetResolution(width, height, fullscreen, preferredRefreshRate);
        }

        public static void SetResolution(int width, int height, bool fullscreen)
        {
            INTERNAL_CALL_SetResolution(width, height, fullscreen, 0);
        }
    }
}
