using System;

namespace TavikEngine
{
    // One rectangle request of the automatic layout: a size range, stretch weights, a style whose margins
    // and stretch flags take part, and the rectangle the layout pass assigns.
    public class GUILayoutEntry
    {
        public float minWidth;
        public float maxWidth;
        public float minHeight;
        public float maxHeight;
        public Rect rect = new Rect(0, 0, 0, 0);
        public int stretchWidth;
        public int stretchHeight;
        GUIStyle m_Style = GUIStyle.none;

        internal static Rect placeholderRect = new Rect(0, 0, 1, 1);
        protected static int indent;

        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            if (style == null)
                style = GUIStyle.none;
            this.style = style;
        }

        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                              GUILayoutOption[] options)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style;
            ApplyOptions(options);
        }

        public GUIStyle style
        {
            get { return m_Style; }
            set { m_Style = value; ApplyStyleSettings(value); }
        }

        public virtual RectOffset margin { get { return style.margin; } }

        public virtual void CalcWidth() { }
        public virtual void CalcHeight() { }

        public virtual void SetHorizontal(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }

        public virtual void SetVertical(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        public virtual void ApplyStyleSettings(GUIStyle style)
        {
            stretchWidth = (style.fixedWidth == 0f && style.stretchWidth) ? 1 : 0;
            stretchHeight = (style.fixedHeight == 0f && style.stretchHeight) ? 1 : 0;
            m_Style = style;
        }

        // Options in array order; a later option overrides an earlier one of its kind.
        public virtual void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            foreach (GUILayoutOption option in options)
            {
                switch (option.type)
                {
                    case GUILayoutOption.Type.fixedWidth:
                        maxWidth = minWidth = (float)option.value;
                        stretchWidth = 0;
                        break;
                    case GUILayoutOption.Type.fixedHeight:
                        maxHeight = minHeight = (float)option.value;
                        stretchHeight = 0;
                        break;
                    case GUILayoutOption.Type.minWidth:
                        minWidth = (float)option.value;
                        if (maxWidth < minWidth)
                            maxWidth = minWidth;
                        break;
                    case GUILayoutOption.Type.maxWidth:
                        maxWidth = (float)option.value;
                        if (minWidth > maxWidth)
                            minWidth = maxWidth;
                        stretchWidth = 0;
                        break;
                    case GUILayoutOption.Type.minHeight:
                        minHeight = (float)option.value;
                        if (maxHeight < minHeight)
                            maxHeight = minHeight;
                        break;
                    case GUILayoutOption.Type.maxHeight:
                        maxHeight = (float)option.value;
                        if (minHeight > maxHeight)
                            minHeight = maxHeight;
                        stretchHeight = 0;
                        break;
                    case GUILayoutOption.Type.stretchWidth:
                        stretchWidth = (int)option.value;
                        break;
                    case GUILayoutOption.Type.stretchHeight:
                        stretchHeight = (int)option.value;
                        break;
                }
            }
            if (maxWidth != 0f && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0f && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        public override string ToString()
        {
            string space = "";
            for (int i = 0; i < indent; ++i)
                space += " ";
            return space + String.Format("{1}-{0} ({2}, {3}, {4}, {5}) - W: {6}-{7}{8}, H: {9}-{10}{11}",
                style != null ? style.name : "NULL", GetType().Name, rect.x, rect.xMax, rect.y, rect.yMax,
                minWidth, maxWidth, stretchWidth != 0 ? "+" : "", minHeight, maxHeight,
                stretchHeight != 0 ? "+" : "");
        }
    }
}
