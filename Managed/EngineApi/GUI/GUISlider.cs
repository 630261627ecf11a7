namespace TavikEngine
{
    // The drag state of one slider, kept under its control ID from one event to the next.
    public sealed class SliderState
    {
        public float dragStartPos;
        public float dragStartValue;
        public bool isDragging;
    }

    // Sliders: a thumb on a track edits a value between the track's two end values. The scrollbar's
    // track is one too, with a thumb as long as the visible part of its content.
    public partial class GUI
    {
        // Paging moves by a little less than the visible amount, so that some context stays in view.
        const float kPageFraction = 0.9f;

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            GUISkin current = skin;
            return SliderCore(position, value, 0f, leftValue, rightValue, current.horizontalSlider,
                              current.horizontalSliderThumb, true, FocusType.PointerOnly);
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue,
                                             GUIStyle slider, GUIStyle thumb)
        {
            return SliderCore(position, value, 0f, leftValue, rightValue, slider, thumb, true, FocusType.PointerOnly);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            GUISkin current = skin;
            return SliderCore(position, value, 0f, topValue, bottomValue, current.verticalSlider,
                              current.verticalSliderThumb, false, FocusType.PointerOnly);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue,
                                           GUIStyle slider, GUIStyle thumb)
        {
            return SliderCore(position, value, 0f, topValue, bottomValue, slider, thumb, false, FocusType.PointerOnly);
        }

        // The value is returned as passed unless the pointer moved the thumb; then clamped to
        // min..max - size. start may exceed end: the track then runs from the larger value.
        internal static float SliderCore(Rect position, float value, float size, float start, float end,
                                         GUIStyle slider, GUIStyle thumb, bool horizontal, FocusType focusType)
        {
            GUIUtility.CheckOnGUI();
            float min = Mathf.Min(start, end);
            float max = Mathf.Max(start, end);
            float result = value;
            float clamped = Mathf.Clamp(value, min, max - size);
            float direction = start > end ? -1f : 1f;
            int id = GUIUtility.NextControlID(sliderHint, focusType);
            SliderState state = (SliderState)GUIUtility.StateObjectFor(typeof(SliderState), id);
            if (slider == null || thumb == null)
                return result;

            Event current = Event.current;
            float pixelsPerValue;
            Rect thumbRect = SliderThumbRect(position, clamped, size, start, end, slider, thumb, horizontal,
                                             out pixelsPerValue);
            float along = horizontal ? current.mousePosition.x - position.x : current.mousePosition.y - position.y;
            float thumbExtent = horizontal ? thumbRect.width : thumbRect.height;
            float thumbEnd = horizontal ? thumbRect.xMax - position.x : thumbRect.yMax - position.y;

            switch (current.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (!position.Contains(current.mousePosition) || min - max == 0f)
                    return result;
                if (thumbRect.Contains(current.mousePosition))
                {
                    state.dragStartPos = along;
                    state.dragStartValue = clamped;
                    state.isDragging = true;
                    GUIUtility.hotControl = id;
                    current.Use();
                    return result;
                }
                if (size != 0f)
                {
                    float page = size * direction * kPageFraction;
                    result = along > thumbEnd ? value + page : value - page;
                    state.isDragging = false;
                }
                else
                {
                    // A press on the track centres the thumb on the pointer and goes on as a drag.
                    result = (along - thumbExtent * 0.5f) / pixelsPerValue + start - size * 0.5f;
                    state.dragStartPos = along;
                    state.dragStartValue = result;
                    state.isDragging = true;
                    changed = true;
                }
                GUIUtility.hotControl = id;
                result = Mathf.Clamp(result, min, max - size);
                current.Use();
                return result;
            case EventType.MouseDrag:
                if (GUIUtility.hotControl != id || !state.isDragging)
                    return result;
                result = Mathf.Clamp(state.dragStartValue + (along - state.dragStartPos) / pixelsPerValue, min,
                                     max - size);
                changed = true;
                current.Use();
                return result;
            case EventType.MouseUp:
                if (GUIUtility.hotControl == id)
                {
                    current.Use();
                    GUIUtility.hotControl = 0;
                }
                return result;
            case EventType.Repaint:
                slider.Draw(position, GUIContent.none, id);
                thumb.Draw(thumbRect, GUIContent.none, id);
                return result;
            default:
                return result;
            }
        }

        // Where the thumb of that clamped value sits, and how many pixels one value unit spans (negative
        // on a reversed track).
        internal static Rect SliderThumbRect(Rect position, float clamped, float size, float start, float end,
                                             GUIStyle slider, GUIStyle thumb, bool horizontal, out float pixelsPerValue)
        {
            if (horizontal)
            {
                float thumbSize = thumb.fixedWidth != 0f ? thumb.fixedWidth : thumb.padding.left + thumb.padding.right;
                pixelsPerValue = (position.width - (slider.padding.left + slider.padding.right) - thumbSize) /
                                 (end - start);
                return new Rect(ThumbStart(clamped, size, start, end, pixelsPerValue) + position.x + slider.padding.left,
                                position.y + slider.padding.top,
                                ThumbLength(size, start, end, pixelsPerValue) + thumbSize,
                                position.height - (slider.padding.top + slider.padding.bottom));
            }
            float thumbHeight = thumb.fixedHeight != 0f ? thumb.fixedHeight : thumb.padding.top + thumb.padding.bottom;
            pixelsPerValue = (position.height - (slider.padding.top + slider.padding.bottom) - thumbHeight) /
                             (end - start);
            return new Rect(position.x + slider.padding.left,
                            ThumbStart(clamped, size, start, end, pixelsPerValue) + position.y + slider.padding.top,
                            position.width - (slider.padding.left + slider.padding.right),
                            ThumbLength(size, start, end, pixelsPerValue) + thumbHeight);
        }

        // The thumb's offset from the track start; a track whose ends are equal has no length to place
        // it along, so the thumb stays at the start instead of landing at a NaN position.
        static float ThumbStart(float clamped, float size, float start, float end, float pixelsPerValue)
        {
            if (start == end)
                return 0f;
            if (start < end)
                return (clamped - start) * pixelsPerValue;
            return (clamped + size - start) * pixelsPerValue;
        }

        static float ThumbLength(float size, float start, float end, float pixelsPerValue)
        {
            if (start == end)
                return 0f;
            return start < end ? size * pixelsPerValue : size * -pixelsPerValue;
        }
    }
}
