namespace TavikEngine
{
    // An entry whose height is its assigned width divided by a fixed ratio.
    public sealed class GUILayoutAspectEntry : GUILayoutEntry
    {
        public float aspect;

        public GUILayoutAspectEntry(float aspect, GUILayoutOption[] options) : base(0, 0, 0, 0, GUIStyle.none)
        {
            this.aspect = aspect;
            ApplyOptions(options);
        }

        public override void CalcHeight()
        {
            minHeight = maxHeight = rect.width / aspect;
        }
    }

    // The entry of a grid of equal cells, sized from its contents when made.
    public sealed class GUILayoutGridEntry : GUILayoutEntry
    {
        public int cellCount;
        public int columnCount;
        public float minCellWidth = -1f;
        public float maxCellWidth = -1f;
        public float minCellHeight = -1f;
        public float maxCellHeight = -1f;

        public int rowCount
        {
            get { return cellCount / columnCount + (cellCount % columnCount != 0 ? 1 : 0); }
        }

        public GUILayoutGridEntry(GUIContent[] contents, int columnCount, GUIStyle style, GUILayoutOption[] options)
            : base(0, 0, 0, 0, GUIStyle.none)
        {
            cellCount = contents.Length;
            this.columnCount = columnCount;
            ApplyStyleSettings(style);
            ApplyOptions(options);
            if (columnCount == 0 || cellCount == 0)
                return;
            int rows = rowCount;
            float hSpacing = (float)(Mathf.Max(style.margin.left, style.margin.right) * (columnCount - 1));
            float vSpacing = (float)(Mathf.Max(style.margin.top, style.margin.bottom) * (rows - 1));
            if (style.fixedWidth != 0f)
                minCellWidth = maxCellWidth = style.fixedWidth;
            if (style.fixedHeight != 0f)
                minCellHeight = maxCellHeight = style.fixedHeight;
            if (minCellWidth == -1f)
            {
                if (minWidth != 0f)
                    minCellWidth = (minWidth - hSpacing) / columnCount;
                if (maxWidth != 0f)
                    maxCellWidth = (maxWidth - hSpacing) / columnCount;
            }
            if (minCellHeight == -1f)
            {
                if (minHeight != 0f)
                    minCellHeight = (minHeight - vSpacing) / rows;
                if (maxHeight != 0f)
                    maxCellHeight = (maxHeight - vSpacing) / rows;
            }
            if (minCellWidth == -1f || maxCellWidth == -1f || minCellHeight == -1f || maxCellHeight == -1f)
            {
                float widest = 0f, tallest = 0f;
                foreach (GUIContent content in contents)
                {
                    Vector2 size = style.CalcSize(content);
                    widest = Mathf.Max(widest, size.x);
                    tallest = Mathf.Max(tallest, size.y);
                }
                if (minCellWidth == -1f)
                    minCellWidth = maxCellWidth != -1f ? Mathf.Min(widest, maxCellWidth) : widest;
                if (maxCellWidth == -1f)
                    maxCellWidth = minCellWidth != -1f ? Mathf.Max(widest, minCellWidth) : widest;
                if (minCellHeight == -1f)
                    minCellHeight = maxCellHeight != -1f ? Mathf.Min(tallest, maxCellHeight) : tallest;
                if (maxCellHeight == -1f)
                    maxCellHeight = minCellHeight != -1f ? Mathf.Max(tallest, minCellHeight) : tallest;
            }
            minWidth = minCellWidth * columnCount + hSpacing;
            maxWidth = maxCellWidth * columnCount + hSpacing;
            minHeight = minCellHeight * rows + vSpacing;
            maxHeight = maxCellHeight * rows + vSpacing;
        }

        // The grid's rectangle request: (0, 0, 0, 0) while the layout is being gathered.
        public static Rect GetRect(GUIContent[] contents, int columnCount, GUIStyle style, GUILayoutOption[] options)
        {
            switch (Event.current.type)
            {
                case EventType.Layout:
                    GUILayoutUtility.AddEntry(new GUILayoutGridEntry(contents, columnCount, style, options));
                    return new Rect(0, 0, 0, 0);
                case EventType.Used:
                    return placeholderRect;
                default:
                    return GUILayoutUtility.NextEntry().rect;
            }
        }
    }

    // The entry of word-wrapped content, measured at the width it receives.
    public sealed class GUILayoutWordWrapEntry : GUILayoutEntry
    {
        GUIContent m_Content;
        float m_OptionMinHeight;
        float m_OptionMaxHeight;

        public GUILayoutWordWrapEntry(GUIStyle style, GUIContent content, GUILayoutOption[] options)
            : base(0, 0, 0, 0, style)
        {
            m_Content = new GUIContent(content);
            ApplyOptions(options);
            m_OptionMinHeight = minHeight;
            m_OptionMaxHeight = maxHeight;
        }

        public override void CalcWidth()
        {
            if (minWidth != 0f && maxWidth != 0f)
                return;
            float min, max;
            style.CalcMinMaxWidth(m_Content, out min, out max);
            if (minWidth == 0f)
                minWidth = min;
            if (maxWidth == 0f)
                maxWidth = max;
        }

        public override void CalcHeight()
        {
            if (m_OptionMinHeight != 0f && m_OptionMaxHeight != 0f)
                return;
            float h = style.CalcHeight(m_Content, rect.width);
            minHeight = m_OptionMinHeight != 0f ? m_OptionMinHeight : h;
            maxHeight = m_OptionMaxHeight != 0f ? m_OptionMaxHeight : h;
        }
    }
}
