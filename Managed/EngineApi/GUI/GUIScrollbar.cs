namespace TavikEngine
{
    // Scrollbars: a slider whose thumb is as long as the visible part of the content, with a step
    // button at each end. The value always comes back clamped.
    public partial class GUI
    {
        // A custom scrollbar style's part styles are named after it with these.
        const string kThumbSuffix = "thumb";
        const string kLeftButtonSuffix = "leftbutton";
        const string kRightButtonSuffix = "rightbutton";
        const string kUpButtonSuffix = "upbutton";
        const string kDownButtonSuffix = "downbutton";

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue,
                                                float rightValue)
        {
            GUISkin current = skin;
            return ScrollbarCore(position, value, size, leftValue, rightValue, current.horizontalScrollbar,
                                 current.horizontalScrollbarThumb, current.horizontalScrollbarLeftButton,
                                 current.horizontalScrollbarRightButton, true);
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue,
                                                float rightValue, GUIStyle style)
        {
            GUISkin current = skin;
            return ScrollbarCore(position, value, size, leftValue, rightValue, style,
                                 current.GetStyle(style.name + kThumbSuffix),
                                 current.GetStyle(style.name + kLeftButtonSuffix),
                                 current.GetStyle(style.name + kRightButtonSuffix), true);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue,
                                              float bottomValue)
        {
            GUISkin current = skin;
            return ScrollbarCore(position, value, size, topValue, bottomValue, current.verticalScrollbar,
                                 current.verticalScrollbarThumb, current.verticalScrollbarUpButton,
                                 current.verticalScrollbarDownButton, false);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue,
                                              float bottomValue, GUIStyle style)
        {
            GUISkin current = skin;
            return ScrollbarCore(position, value, size, topValue, bottomValue, style,
                                 current.GetStyle(style.name + kThumbSuffix),
                                 current.GetStyle(style.name + kUpButtonSuffix),
                                 current.GetStyle(style.name + kDownButtonSuffix), false);
        }

        // For a vertical scrollbar "left" is the top end and "right" the bottom one. Always takes three
        // control IDs, none of them a tab stop.
        internal static float ScrollbarCore(Rect position, float value, float size, float leftValue, float rightValue,
                                            GUIStyle slider, GUIStyle thumb, GUIStyle leftButton, GUIStyle rightButton,
                                            bool horizontal)
        {
            GUIUtility.CheckOnGUI();
            Rect track, minButton, maxButton;
            if (horizontal)
            {
                track = new Rect(position.x + leftButton.fixedWidth, position.y,
                                 position.width - leftButton.fixedWidth - rightButton.fixedWidth, position.height);
                minButton = new Rect(position.x, position.y, leftButton.fixedWidth, position.height);
                maxButton = new Rect(position.xMax - rightButton.fixedWidth, position.y, rightButton.fixedWidth,
                                     position.height);
            }
            else
            {
                track = new Rect(position.x, position.y + leftButton.fixedHeight, position.width,
                                 position.height - leftButton.fixedHeight - rightButton.fixedHeight);
                minButton = new Rect(position.x, position.y, position.width, leftButton.fixedHeight);
                maxButton = new Rect(position.x, position.yMax - rightButton.fixedHeight, position.width,
                                     rightButton.fixedHeight);
            }
            value = SliderCore(track, value, size, leftValue, rightValue, slider, thumb, horizontal, FocusType.NoFocus);
            float direction = leftValue < rightValue ? 1f : -1f;
            if (RepeatButtonCore(minButton, GUIContent.none, leftButton, FocusType.NoFocus))
            {
                value -= scrollStepSize * direction;
                changed = true;
            }
            if (RepeatButtonCore(maxButton, GUIContent.none, rightButton, FocusType.NoFocus))
            {
                value += scrollStepSize * direction;
                changed = true;
            }
            if (leftValue < rightValue)
                return Mathf.Clamp(value, leftValue, rightValue - size);
            return Mathf.Clamp(value, rightValue, leftValue - size);
        }
    }
}
