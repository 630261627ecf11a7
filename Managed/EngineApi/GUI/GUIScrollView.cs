namespace TavikEngine
{
    // The state of one scroll view, kept under its control ID; a scroll-to request or the wheel stores
    // the next position here for the view's next Begin to hand out.
    public sealed class ScrollViewState
    {
        public Rect position;
        public Rect visibleRect;
        public Vector2 scrollPosition;
        public bool apply;
        public bool hasScrollTo;
        public Rect scrollToRect;
    }

    // Groups and scroll views: between Begin and End every control is placed relative to the container
    // and clipped to it.
    public partial class GUI
    {
        const float kWheelScrollSpeed = 20f;

        public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, string text) { BeginGroup(position, GUIContent.ShareText(text), GUIStyle.none); }
        public static void BeginGroup(Rect position, Texture image) { BeginGroup(position, GUIContent.ShareImage(image), GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIContent content) { BeginGroup(position, content, GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
        public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, GUIContent.ShareText(text), style); }
        public static void BeginGroup(Rect position, Texture image, GUIStyle style) { BeginGroup(position, GUIContent.ShareImage(image), style); }

        // A group without content and style is invisible and leaves the pointer to what lies below.
        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.NextControlID(beginGroupHint, FocusType.NoFocus);
            if (content != GUIContent.none || style != GUIStyle.none)
            {
                Event current = Event.current;
                if (current.type == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (position.Contains(current.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position);
        }

        public static void EndGroup()
        {
            Event current = Event.current;
            GUIClip.Pop(current, current.type);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            GUISkin current = skin;
            return BeginScrollView(position, scrollPosition, viewRect, false, false, current.horizontalScrollbar,
                                   current.verticalScrollbar, current.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical)
        {
            GUISkin current = skin;
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   current.horizontalScrollbar, current.verticalScrollbar, current.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar,
                                   verticalScrollbar, skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                              bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical,
                                   horizontalScrollbar, verticalScrollbar, skin.scrollView);
        }

        internal static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                                bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar,
                                                GUIStyle background)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.NextControlID(scrollViewHint, FocusType.NoFocus);
            ScrollViewState state = (ScrollViewState)GUIUtility.StateObjectFor(typeof(ScrollViewState), id);
            if (state.apply)
            {
                scrollPosition = state.scrollPosition;
                state.apply = false;
            }
            state.position = position;
            state.scrollPosition = scrollPosition;
            Rect visible = viewRect;
            visible.width = position.width - verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
            visible.height = position.height - horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
            state.visibleRect = visible;
            scrollViewStates.Push(state);

            Rect clipRect = position;
            Event current = Event.current;
            if (current.type == EventType.Layout)
            {
                // The IDs that the two scrollbars take on the other events.
                ReserveScrollbarIDs();
                ReserveScrollbarIDs();
            }
            else if (current.type != EventType.Used)
            {
                float barHeight = horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                float barWidth = verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                bool needHorizontal = alwaysShowHorizontal;
                bool needVertical = alwaysShowVertical;
                if (needHorizontal || viewRect.width > clipRect.width)
                {
                    clipRect.height -= barHeight;
                    needHorizontal = true;
                }
                if (needVertical || viewRect.height > clipRect.height)
                {
                    clipRect.width -= barWidth;
                    needVertical = true;
                    // The vertical bar may leave too little width for the content.
                    if (!needHorizontal && viewRect.width > clipRect.width)
                    {
                        clipRect.height -= barHeight;
                        needHorizontal = true;
                    }
                }
                if (current.type == EventType.Repaint && background != GUIStyle.none)
                    background.Draw(position, position.Contains(current.mousePosition), false,
                                    needHorizontal && needVertical, false);
                if (needHorizontal)
                {
                    scrollPosition.x = HorizontalScrollbar(
                        new Rect(position.x, position.yMax - horizontalScrollbar.fixedHeight, clipRect.width,
                                 horizontalScrollbar.fixedHeight),
                        scrollPosition.x, clipRect.width, 0f, viewRect.width, horizontalScrollbar);
                }
                else
                {
                    ReserveScrollbarIDs();
                    scrollPosition.x = 0f;
                }
                if (needVertical)
                {
                    scrollPosition.y = VerticalScrollbar(
                        new Rect(clipRect.xMax + verticalScrollbar.margin.left, clipRect.y, verticalScrollbar.fixedWidth,
                                 clipRect.height),
                        scrollPosition.y, clipRect.height, 0f, viewRect.height, verticalScrollbar);
                }
                else
                {
                    scrollPosition.y = 0f;
                    ReserveScrollbarIDs();
                }
            }
            GUIClip.Push(clipRect, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x),
                                               Mathf.Round(-scrollPosition.y - viewRect.y)));
            return scrollPosition;
        }

        static void ReserveScrollbarIDs()
        {
            GUIUtility.NextControlID(sliderHint, FocusType.NoFocus);
            GUIUtility.NextControlID(s_RepeatButtonHint, FocusType.NoFocus);
            GUIUtility.NextControlID(s_RepeatButtonHint, FocusType.NoFocus);
        }

        public static void EndScrollView()
        {
            if (scrollViewStates.Count == 0)
                throw new System.InvalidOperationException("EndScrollView without a matching BeginScrollView");
            ScrollViewState state = (ScrollViewState)scrollViewStates.Peek();
            if (state.hasScrollTo)
                ApplyScrollTo(state);
            GUIUtility.CheckOnGUI();
            Event current = Event.current;
            GUIClip.Pop(current, current.type);
            scrollViewStates.Pop();
            if (current.type == EventType.ScrollWheel && state.position.Contains(current.mousePosition))
            {
                state.scrollPosition = state.scrollPosition + current.delta * kWheelScrollSpeed;
                state.apply = true;
                current.Use();
            }
        }

        // Scrolls just far enough for the pending rectangle to show; a rectangle sticking out on both
        // sides of an axis moves by both amounts.
        static void ApplyScrollTo(ScrollViewState state)
        {
            Rect visible = state.visibleRect;
            visible.x += state.scrollPosition.x;
            visible.y += state.scrollPosition.y;
            Rect target = state.scrollToRect;
            Vector2 maxCorner = GUIClip.Clip(new Vector2(target.xMax, target.yMax));
            Vector2 minCorner = GUIClip.Clip(new Vector2(target.xMin, target.yMin));
            Vector2 scroll = state.scrollPosition;
            if (maxCorner.x > visible.xMax)
                scroll.x += maxCorner.x - visible.xMax;
            if (minCorner.x < visible.xMin)
                scroll.x -= visible.xMin - minCorner.x;
            if (maxCorner.y > visible.yMax)
                scroll.y += maxCorner.y - visible.yMax;
            if (minCorner.y < visible.yMin)
                scroll.y -= visible.yMin - minCorner.y;
            state.scrollPosition = scroll;
            state.apply = true;
            state.hasScrollTo = false;
        }

        // Brings the rectangle into the innermost open scroll view at its next event; requests of one
        // pass add up to their bounding rectangle.
        public static void ScrollTo(Rect position)
        {
            ScrollViewState state = (ScrollViewState)scrollViewStates.Peek();
            Vector2 minCorner = GUIClip.Unclip(new Vector2(position.xMin, position.yMin));
            Vector2 maxCorner = GUIClip.Unclip(new Vector2(position.xMax, position.yMax));
            if (!state.hasScrollTo)
            {
                state.hasScrollTo = true;
                state.scrollToRect = Rect.MinMaxRect(minCorner.x, minCorner.y, maxCorner.x, maxCorner.y);
                return;
            }
            Rect pending = state.scrollToRect;
            state.scrollToRect = Rect.MinMaxRect(Mathf.Min(pending.xMin, minCorner.x), Mathf.Min(pending.yMin, minCorner.y),
                                                 Mathf.Max(pending.xMax, maxCorner.x), Mathf.Max(pending.yMax, maxCorner.y));
        }
    }
}
