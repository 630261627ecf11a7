namespace TavikEngine
{
    // The group of a laid-out scroll view: measures its content like a vertical group, offers its parent a
    // range of its own and records the scrolled content area.
    public sealed class GUILayoutScrollGroup : GUILayoutGroup
    {
        public GUIStyle horizontalScrollbar;
        public GUIStyle verticalScrollbar;
        public float innerMinWidth;
        public float innerMaxWidth;
        public float innerMinHeight;
        public float innerMaxHeight;
        public float clientWidth;
        public float clientHeight;
        public bool needsHorizontalScrollbar;

        float HorizontalBarHeight { get { return horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top; } }
        float VerticalBarWidth { get { return verticalScrollbar.fixedWidth + verticalScrollbar.margin.left; } }

        public override void CalcWidth()
        {
            float givenMin = minWidth;
            float givenMax = maxWidth;
            minWidth = maxWidth = 0f;
            base.CalcWidth();
            innerMinWidth = minWidth;
            innerMaxWidth = maxWidth;
            if (givenMin != 0f)
                minWidth = givenMin;
            if (givenMax != 0f)
            {
                maxWidth = givenMax;
                stretchWidth = 0;
            }
        }

        public override void SetHorizontal(float x, float width)
        {
            needsHorizontalScrollbar = width < innerMinWidth;
            minWidth = innerMinWidth;
            maxWidth = innerMaxWidth;
            if (needsHorizontalScrollbar)
            {
                base.SetHorizontal(x, innerMinWidth);
                rect.width = width;
                clientWidth = innerMinWidth;
            }
            else
            {
                base.SetHorizontal(x, width);
                clientWidth = width;
            }
        }

        public override void CalcHeight()
        {
            float givenMin = minHeight;
            float givenMax = maxHeight;
            minHeight = maxHeight = 0f;
            base.CalcHeight();
            innerMinHeight = minHeight;
            innerMaxHeight = maxHeight;
            if (needsHorizontalScrollbar)
            {
                minHeight += HorizontalBarHeight;
                maxHeight += HorizontalBarHeight;
            }
            // A scroll view asks for at most 32 of height: its content scrolls.
            if (minHeight > 32f)
                minHeight = 32f;
            if (givenMin != 0f)
                minHeight = givenMin;
            if (givenMax != 0f)
            {
                maxHeight = givenMax;
                stretchHeight = 0;
            }
        }

        public override void SetVertical(float y, float height)
        {
            float visible = height;
            if (needsHorizontalScrollbar)
                visible -= HorizontalBarHeight;
            if (visible < innerMinHeight)
            {
                if (!needsHorizontalScrollbar)
                {
                    // The content scrolls vertically: lay the width out again beside the vertical bar.
                    clientWidth = rect.width - VerticalBarWidth;
                    if (clientWidth < innerMinWidth)
                        clientWidth = innerMinWidth;
                    float outerWidth = rect.width;
                    SetHorizontal(rect.x, clientWidth);
                    CalcHeight();
                    rect.width = outerWidth;
                }
                float keptMin = minHeight;
                float keptMax = maxHeight;
                minHeight = innerMinHeight;
                maxHeight = innerMaxHeight;
                base.SetVertical(y, innerMinHeight);
                minHeight = keptMin;
                maxHeight = keptMax;
                rect.height = height;
                clientHeight = innerMinHeight;
            }
            else
            {
                minHeight = innerMinHeight;
                maxHeight = innerMaxHeight;
                base.SetVertical(y, visible);
                rect.height = height;
                clientHeight = visible;
            }
        }
    }
}
