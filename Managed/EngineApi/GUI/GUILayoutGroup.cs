using System;
using System.Collections.Generic;

namespace TavikEngine
{
    // A layout entry holding other entries in order, stacked top to bottom or left to right. Both axes run
    // the same steps: along the stacking axis children follow one another, across it each spans the group.
    public class GUILayoutGroup : GUILayoutEntry
    {
        public List<GUILayoutEntry> entries = new List<GUILayoutEntry>();
        public bool isVertical = true;
        public bool resetsCoordinates;
        public float spacing;
        public bool isWindow;
        public int windowID = -1;
        public int cursor;
        protected int stretchCountX = 100;
        protected int stretchCountY = 100;
        protected bool heightOptionGiven;
        protected bool widthOptionGiven;
        protected float contentMinWidth = 100;
        protected float contentMaxWidth = 100;
        protected float contentMinHeight = 100;
        protected float contentMaxHeight = 100;
        RectOffset m_Margin = new RectOffset();

        public GUILayoutGroup() : base(0, 0, 0, 0, GUIStyle.none)
        {
        }

        public GUILayoutGroup(GUIStyle style, GUILayoutOption[] options) : base(0, 0, 0, 0, style)
        {
            if (options != null)
                ApplyOptions(options);
            CopyMargin(style.margin);
        }

        public override RectOffset margin { get { return m_Margin; } }

        void CopyMargin(RectOffset from)
        {
            m_Margin.left = from.left;
            m_Margin.right = from.right;
            m_Margin.top = from.top;
            m_Margin.bottom = from.bottom;
        }

        public override void ApplyStyleSettings(GUIStyle style)
        {
            base.ApplyStyleSettings(style);
            CopyMargin(style.margin);
        }

        public override void ApplyOptions(GUILayoutOption[] options)
        {
            base.ApplyOptions(options);
            if (options == null)
                return;
            foreach (GUILayoutOption option in options)
            {
                switch (option.type)
                {
                    case GUILayoutOption.Type.fixedWidth:
                    case GUILayoutOption.Type.minWidth:
                    case GUILayoutOption.Type.maxWidth:
                        widthOptionGiven = true;
                        break;
                    case GUILayoutOption.Type.fixedHeight:
                    case GUILayoutOption.Type.minHeight:
                    case GUILayoutOption.Type.maxHeight:
                        heightOptionGiven = true;
                        break;
                    case GUILayoutOption.Type.spacing:
                        spacing = (float)(int)option.value;
                        break;
                }
            }
        }

        public void Add(GUILayoutEntry e) { entries.Add(e); }

        public void ResetCursor() { cursor = 0; }

        public GUILayoutEntry GetNext()
        {
            if (cursor < entries.Count)
            {
                GUILayoutEntry e = entries[cursor];
                ++cursor;
                return e;
            }
            throw new ArgumentException("Getting control " + cursor + "'s position in a group with only "
                + entries.Count + " controls when doing " + Event.current.type
                + "\nAborting: the layout event and this event asked for different controls.");
        }

        public Rect GetLast()
        {
            if (cursor == 0)
            {
                Debug.LogError("You cannot call GetLast immediately after beginning a group.");
                return placeholderRect;
            }
            if (cursor <= entries.Count)
                return entries[cursor - 1].rect;
            Debug.LogError("Getting control " + cursor + "'s position in a group with only " + entries.Count
                + " controls when doing " + Event.current.type);
            return placeholderRect;
        }

        // ---- One axis at a time: true = the width, false = the height ----

        static float Min(GUILayoutEntry e, bool w) { return w ? e.minWidth : e.minHeight; }
        static float Max(GUILayoutEntry e, bool w) { return w ? e.maxWidth : e.maxHeight; }
        static int Stretch(GUILayoutEntry e, bool w) { return w ? e.stretchWidth : e.stretchHeight; }
        static int Lead(RectOffset o, bool w) { return w ? o.left : o.top; }
        static int Trail(RectOffset o, bool w) { return w ? o.right : o.bottom; }

        static void SetRange(GUILayoutEntry e, bool w, float min, float max)
        {
            if (w) { e.minWidth = min; e.maxWidth = max; }
            else { e.minHeight = min; e.maxHeight = max; }
        }

        static void Place(GUILayoutEntry e, bool w, float position, float size)
        {
            if (w)
                e.SetHorizontal(position, size);
            else
                e.SetVertical(position, size);
        }

        bool IsSpace(GUILayoutEntry e) { return ReferenceEquals(e.style, GUILayoutUtility.spaceStyle); }

        public override void CalcWidth() { Measure(true); }
        public override void CalcHeight() { Measure(false); }

        void Measure(bool w)
        {
            GUIStyle st = style;
            if (entries.Count == 0)
            {
                float pad = Lead(st.padding, w) + Trail(st.padding, w);
                SetRange(this, w, pad, pad);
                return;
            }
            float cMin = 0f, cMax = 0f;
            int leadMargin = 0, trailMargin = 0, stretchCount = 0;
            bool stacking = (isVertical != w);
            bool first = true;
            if (stacking)
            {
                int lastTrail = 0;
                foreach (GUILayoutEntry e in entries)
                {
                    if (w) e.CalcWidth(); else e.CalcHeight();
                    RectOffset m = e.margin;
                    if (!IsSpace(e))
                    {
                        int gap = 0;
                        if (first)
                            first = false;
                        else
                            gap = Mathf.Max(lastTrail, Lead(m, w));
                        cMin += Min(e, w) + spacing + gap;
                        cMax += Max(e, w) + spacing + gap;
                        lastTrail = Trail(m, w);
                    }
                    else
                    {
                        cMin += Min(e, w);
                        cMax += Max(e, w);
                    }
                    stretchCount += Stretch(e, w);
                }
                cMin -= spacing;
                cMax -= spacing;
                leadMargin = Lead(entries[0].margin, w);
                trailMargin = lastTrail;
            }
            else
            {
                foreach (GUILayoutEntry e in entries)
                {
                    if (w) e.CalcWidth(); else e.CalcHeight();
                    RectOffset m = e.margin;
                    if (!IsSpace(e))
                    {
                        if (first)
                        {
                            leadMargin = Lead(m, w);
                            trailMargin = Trail(m, w);
                            first = false;
                        }
                        else
                        {
                            leadMargin = Mathf.Min(leadMargin, Lead(m, w));
                            trailMargin = Mathf.Min(trailMargin, Trail(m, w));
                        }
                        if (w)
                        {
                            cMin = Mathf.Max(cMin, e.minWidth + m.left + m.right);
                            cMax = Mathf.Max(cMax, e.maxWidth + m.left + m.right);
                        }
                        else
                        {
                            cMin = Mathf.Max(cMin, e.minHeight);
                            cMax = Mathf.Max(cMax, e.maxHeight);
                        }
                    }
                    stretchCount += Stretch(e, w);
                }
                if (w)
                {
                    cMin -= leadMargin + trailMargin;
                    cMax -= leadMargin + trailMargin;
                }
            }

            float padLead = 0f, padTrail = 0f;
            bool otherOption = w ? heightOptionGiven : widthOptionGiven;
            if (!ReferenceEquals(st, GUIStyle.none) || otherOption)
            {
                padLead = Mathf.Max(Lead(st.padding, w), leadMargin);
                padTrail = Mathf.Max(Trail(st.padding, w), trailMargin);
            }
            else if (w)
            {
                m_Margin.left = leadMargin;
                m_Margin.right = trailMargin;
            }
            else
            {
                m_Margin.top = leadMargin;
                m_Margin.bottom = trailMargin;
            }

            float min = Mathf.Max(Min(this, w), cMin + padLead + padTrail);
            float max = Max(this, w);
            int weight = Stretch(this, w);
            if (max == 0f)
            {
                weight += stretchCount + ((w ? st.stretchWidth : st.stretchHeight) ? 1 : 0);
                max = cMax + padLead + padTrail;
            }
            else
            {
                weight = 0;
            }
            max = Mathf.Max(max, min);
            float fixedSize = w ? st.fixedWidth : st.fixedHeight;
            if (fixedSize != 0f)
            {
                min = max = fixedSize;
                weight = 0;
            }
            SetRange(this, w, min, max);
            if (w)
            {
                stretchWidth = weight;
                stretchCountX = stretchCount;
                contentMinWidth = cMin;
                contentMaxWidth = cMax;
            }
            else
            {
                stretchHeight = weight;
                stretchCountY = stretchCount;
                contentMinHeight = cMin;
                contentMaxHeight = cMax;
            }
        }

        public override void SetHorizontal(float x, float width)
        {
            base.SetHorizontal(x, width);
            Arrange(true, x, width);
        }

        public override void SetVertical(float y, float height)
        {
            base.SetVertical(y, height);
            if (entries.Count == 0)
                return;
            Arrange(false, y, height);
        }

        void Arrange(bool w, float position, float size)
        {
            if (resetsCoordinates)
                position = 0f;
            GUIStyle st = style;
            bool isNone = ReferenceEquals(st, GUIStyle.none);
            if (isVertical == w)
            {
                // Across: every child spans the group between its margins and the padding.
                foreach (GUILayoutEntry e in entries)
                {
                    RectOffset m = e.margin;
                    float childPos, childSize;
                    if (!isNone)
                    {
                        float lead = Mathf.Max(Lead(m, w), Lead(st.padding, w));
                        childPos = position + lead;
                        childSize = size - Mathf.Max(Trail(m, w), Trail(st.padding, w)) - lead;
                    }
                    else
                    {
                        float p1 = position - Lead(m_Margin, w);
                        float s1 = size + Lead(m_Margin, w) + Trail(m_Margin, w);
                        childPos = p1 + Lead(m, w);
                        childSize = s1 - (Lead(m, w) + Trail(m, w));
                    }
                    if (Stretch(e, w) == 0)
                        childSize = Mathf.Clamp(childSize, Min(e, w), Max(e, w));
                    Place(e, w, childPos, childSize);
                }
                return;
            }

            // Along: minimum for all, the range split by one fraction, the surplus by stretch weight.
            if (!isNone)
            {
                float padLead = Lead(st.padding, w);
                float padTrail = Trail(st.padding, w);
                if (entries.Count > 0)
                {
                    padLead = Mathf.Max(padLead, Lead(entries[0].margin, w));
                    padTrail = Mathf.Max(padTrail, Trail(entries[entries.Count - 1].margin, w));
                }
                position += padLead;
                size -= padTrail + padLead;
            }
            float cMin = w ? contentMinWidth : contentMinHeight;
            float cMax = w ? contentMaxWidth : contentMaxHeight;
            int stretchCount = w ? stretchCountX : stretchCountY;
            float available = size - spacing * (entries.Count - 1);
            float t = 0f;
            if (cMin != cMax)
                t = Mathf.Clamp((available - cMin) / (cMax - cMin), 0f, 1f);
            float extra = 0f;
            if (available > cMax && stretchCount > 0)
                extra = (available - cMax) / stretchCount;
            int lastTrail = 0;
            bool first = true;
            foreach (GUILayoutEntry e in entries)
            {
                float childSize = Mathf.Lerp(Min(e, w), Max(e, w), t) + extra * Stretch(e, w);
                if (!IsSpace(e))
                {
                    RectOffset m = e.margin;
                    int lead = Lead(m, w);
                    if (first)
                    {
                        lead = 0;
                        first = false;
                    }
                    position += Mathf.Max(lastTrail, lead);
                    lastTrail = Trail(m, w);
                }
                Place(e, w, Mathf.Round(position), Mathf.Round(childSize));
                position += childSize + spacing;
            }
        }

        public override string ToString()
        {
            string space = "";
            for (int i = 0; i < indent; ++i)
                space += " ";
            string text = base.ToString() + " {" + contentMinHeight + " [\n";
            indent += 4;
            foreach (GUILayoutEntry e in entries)
                text += e.ToString() + "\n";
            text += space + "]}";
            indent -= 4;
            return text;
        }
    }
}
