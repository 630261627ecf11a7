namespace TavikEngine
{
    // Drawing, measuring and text-cursor geometry of a style, answered by its native cache.
    public sealed partial class GUIStyle
    {
        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            INTERNAL_CALL_Internal_Draw(m_Ptr, ref position, null, null, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            INTERNAL_CALL_Internal_Draw(m_Ptr, ref position, text, null, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            INTERNAL_CALL_Internal_Draw(m_Ptr, ref position, null, image, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on,
                         bool hasKeyboardFocus)
        {
            INTERNAL_CALL_Internal_Draw(m_Ptr, ref position, content.text, content.image, isHover, isActive, on,
                                        hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, int controlID)
        {
            Draw(position, content, controlID, false);
        }

        // Hover, active and focus come from the control: hover and active only with the pointer over
        // it inside the clip.
        public void Draw(Rect position, GUIContent content, int controlID, bool on)
        {
            bool mouseOver = position.Contains(Event.current.mousePosition) && GUIClip.enabled;
            if (mouseOver)
                GUIUtility.mouseUsed = true;
            int hot = GUIUtility.hotControl;
            bool isHover = mouseOver && (hot == controlID || hot == 0);
            bool isActive = controlID == hot && GUI.enabled && mouseOver;
            bool hasKeyboardFocus = controlID == GUIUtility.keyboardControl && GUI.enabled && showKeyboardFocus;
            INTERNAL_CALL_Internal_Draw(m_Ptr, ref position, content.text, content.image, isHover, isActive, on,
                                        hasKeyboardFocus);
        }

        // The text with its selection between the two indices, or the cursor where they are equal; the
        // cursor shows in the first half of each flash period counted from the last press.
        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter,
                                          int lastSelectedCharacter)
        {
            bool isHover = position.Contains(Event.current.mousePosition);
            bool isActive = controlID == GUIUtility.hotControl;
            bool hasKeyboardFocus = controlID == GUIUtility.keyboardControl && showKeyboardFocus;
            GUISettings settings = GUISkin.current.settings;
            float speed = settings.cursorFlashSpeed;
            float elapsed = Time.realtimeSinceStartup - Internal_GetCursorFlashOffset();
            Color cursorColor = settings.cursorColor;
            if (speed != 0f && (elapsed % speed) / speed >= 0.5f)
                cursorColor = new Color(0, 0, 0, 0);
            Color selectionColor = settings.selectionColor;
            INTERNAL_CALL_Internal_DrawWithTextSelection(m_Ptr, ref position, content.text, content.image, isHover,
                                                         isActive, false, hasKeyboardFocus, firstSelectedCharacter,
                                                         lastSelectedCharacter, ref cursorColor, ref selectionColor);
        }

        public Vector2 CalcSize(GUIContent content)
        {
            Vector2 size;
            INTERNAL_CALL_Internal_CalcSize(m_Ptr, content.text, content.image, out size);
            return size;
        }

        public float CalcHeight(GUIContent content, float width)
        {
            return INTERNAL_CALL_Internal_CalcHeight(m_Ptr, content.text, content.image, width);
        }

        public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)
        {
            INTERNAL_CALL_Internal_CalcMinMaxWidth(m_Ptr, content.text, content.image, out minWidth, out maxWidth);
        }

        // The size of a control whose content measures contentSize: the padding added, rounded up,
        // unless a fixed size is set.
        public Vector2 CalcScreenSize(Vector2 contentSize)
        {
            float width = m_FixedWidth != 0f ? m_FixedWidth
                                             : Mathf.Ceil(contentSize.x + (float)m_Padding.left + (float)m_Padding.right);
            float height = m_FixedHeight != 0f ? m_FixedHeight
                                               : Mathf.Ceil(contentSize.y + (float)m_Padding.top + (float)m_Padding.bottom);
            return new Vector2(width, height);
        }

        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
        {
            Vector2 result;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, content.text, content.image,
                                                          cursorStringIndex, out result);
            return result;
        }

        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
        {
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, content.text, content.image,
                                                               ref cursorPixelPosition);
        }

        // The real time of the last pointer or key press.
        internal static float Internal_GetCursorFlashOffset()
        {
            return INTERNAL_CALL_Internal_GetCursorFlashOffset();
        }

        // null restores the built-in font.
        public static void SetDefaultFont(Font font)
        {
            INTERNAL_CALL_SetDefaultFont(font);
        }
    }
}
