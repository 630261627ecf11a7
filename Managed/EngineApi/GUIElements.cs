namespace TavikEngine
{
    // Where a text block sits relative to its position: row = value / 3, column = value % 3.
    public enum TextAnchor
    {
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8
    }

    // How the lines of a text block line up with each other.
    public enum TextAlignment
    {
        Left = 0,
        Center = 1,
        Right = 2
    }

    // A screen-space texture or text drawn by the GUI layer of each camera.
    public partial class GUIElement : Behaviour
    {
        public GUIElement()
        {
        }

        // Only x and y of the position count.
        public bool HitTest(Vector3 screenPosition, Camera camera)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, camera);
        }

        public bool HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition, null);
        }

        // The element's rectangle on the screen in pixels.
        public Rect GetScreenRect(Camera camera)
        {
            return INTERNAL_CALL_GetScreenRect(this, camera);
        }

        public Rect GetScreenRect()
        {
            return INTERNAL_CALL_GetScreenRect(this, null);
        }
    }

    public partial class GUITexture : GUIElement
    {
        public GUITexture()
        {
        }
    }

    public partial class GUIText : GUIElement
    {
        public GUIText()
        {
        }

        // Pixels added to the text's position on the screen.
        public Vector2 pixelOffset
        {
            get
            {
                Vector2 result;
                Internal_GetPixelOffset(out result);
                return result;
            }
            set { Internal_SetPixelOffset(value); }
        }

        private void Internal_GetPixelOffset(out Vector2 output)
        {
            INTERNAL_CALL_Internal_GetPixelOffset(this, out output);
        }

        private void Internal_SetPixelOffset(Vector2 p)
        {
            INTERNAL_CALL_Internal_SetPixelOffset(this, ref p);
        }
    }

    // The glyphs a text is drawn with.
    public partial class Font : Object
    {
        public Font()
        {
        }

        // Whether the font has a glyph for the character's full code.
        public bool HasCharacter(char c)
        {
            return INTERNAL_CALL_HasCharacter(this, c);
        }
    }

    // The camera component that draws the GUI elements and finds the one under a screen point.
    public partial class GUILayer : Behaviour
    {
        public GUILayer()
        {
        }

        // The element under the point (x and y only), or null.
        public GUIElement HitTest(Vector3 screenPosition)
        {
            return INTERNAL_CALL_HitTest(this, ref screenPosition);
        }
    }
}
