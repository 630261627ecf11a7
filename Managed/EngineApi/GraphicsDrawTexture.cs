namespace TavikEngine
{
    // Textures drawn into screen rectangles (pixels, y downwards) with nine-slice borders.
    public sealed partial class Graphics
    {
        public static void DrawTexture(Rect screenRect, Texture texture)
        {
            DrawTexture(screenRect, texture, null);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, Material mat)
        {
            DrawTexture(screenRect, texture, 0, 0, 0, 0, mat);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, int leftBorder, int rightBorder,
                                       int topBorder, int bottomBorder)
        {
            DrawTexture(screenRect, texture, leftBorder, rightBorder, topBorder, bottomBorder, null);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, int leftBorder, int rightBorder,
                                       int topBorder, int bottomBorder, Material mat)
        {
            DrawTexture(screenRect, texture, new Rect(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, mat);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder,
                                       int rightBorder, int topBorder, int bottomBorder)
        {
            DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, null);
        }

        // The default colour is half of every channel, alpha included.
        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder,
                                       int rightBorder, int topBorder, int bottomBorder, Material mat)
        {
            DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder,
                        new Color(0.5f, 0.5f, 0.5f, 0.5f), mat);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder,
                                       int rightBorder, int topBorder, int bottomBorder, Color color)
        {
            INTERNAL_CALL_DrawTexture(ref screenRect, texture, ref sourceRect, leftBorder, rightBorder, topBorder,
                                      bottomBorder, ref color, null);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder,
                                       int rightBorder, int topBorder, int bottomBorder, Color color, Material mat)
        {
            INTERNAL_CALL_DrawTexture(ref screenRect, texture, ref sourceRect, leftBorder, rightBorder, topBorder,
                                      bottomBorder, ref color, mat);
        }
    }
}
