namespace TavikEngine
{
    // Toolbars and selection grids: a rectangle cut into equal cells, one of which is selected. A press
    // on a cell takes the pointer; the release selects the cell nearest to it.
    public partial class GUI
    {
        // A skin names a toolbar's end caps and inner buttons by the base style's name and these.
        const string kFirstSegmentSuffix = "left";
        const string kMidSegmentSuffix = "mid";
        const string kLastSegmentSuffix = "right";
        const float kFarthestDistance = 10000000f;

        public static int Toolbar(Rect position, int selected, string[] texts)
        {
            return Toolbar(position, selected, GUIContent.FromTexts(texts), s_Skin.button);
        }

        public static int Toolbar(Rect position, int selected, Texture[] images)
        {
            return Toolbar(position, selected, GUIContent.FromImages(images), s_Skin.button);
        }

        public static int Toolbar(Rect position, int selected, GUIContent[] contents)
        {
            return Toolbar(position, selected, contents, s_Skin.button);
        }

        public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style)
        {
            return Toolbar(position, selected, GUIContent.FromTexts(texts), style);
        }

        public static int Toolbar(Rect position, int selected, Texture[] images, GUIStyle style)
        {
            return Toolbar(position, selected, GUIContent.FromImages(images), style);
        }

        public static int Toolbar(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            GUIStyle first, mid, last;
            FindSegmentStyles(ref style, out first, out mid, out last, kFirstSegmentSuffix, kMidSegmentSuffix,
                              kLastSegmentSuffix);
            return ButtonGridCore(position, selected, contents, contents.Length, style, first, mid, last);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount)
        {
            return SelectionGrid(position, selected, GUIContent.FromTexts(texts), xCount, null);
        }

        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount)
        {
            return SelectionGrid(position, selected, GUIContent.FromImages(images), xCount, null);
        }

        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount)
        {
            return SelectionGrid(position, selected, contents, xCount, null);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount, GUIStyle style)
        {
            return SelectionGrid(position, selected, GUIContent.FromTexts(texts), xCount, style);
        }

        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount, GUIStyle style)
        {
            return SelectionGrid(position, selected, GUIContent.FromImages(images), xCount, style);
        }

        // A selection grid draws every button with one style.
        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount,
                                        GUIStyle style)
        {
            if (style == null)
                style = s_Skin.button;
            return ButtonGridCore(position, selected, contents, xCount, style, style, style, style);
        }

        // The styles of a toolbar's first, inner and last buttons, found in the skin by the base style's
        // name; a missing inner style falls back to the base, missing end styles to the inner one.
        internal static void FindSegmentStyles(ref GUIStyle style, out GUIStyle firstStyle, out GUIStyle midStyle,
                                               out GUIStyle lastStyle, string firstSuffix, string midSuffix,
                                               string lastSuffix)
        {
            if (style == null)
                style = skin.button;
            GUISkin current = skin;
            string name = style.name;
            midStyle = current.FindStyle(name + midSuffix);
            if (midStyle == null)
                midStyle = style;
            firstStyle = current.FindStyle(name + firstSuffix);
            if (firstStyle == null)
                firstStyle = midStyle;
            lastStyle = current.FindStyle(name + lastSuffix);
            if (lastStyle == null)
                lastStyle = midStyle;
        }

        // The horizontal space that the facing margins take in one row: neighbours share the larger one.
        internal static int SegmentSpacing(int xCount, GUIStyle style, GUIStyle firstStyle, GUIStyle midStyle,
                                           GUIStyle lastStyle)
        {
            if (xCount < 2)
                return 0;
            if (xCount == 2)
                return Mathf.Max(firstStyle.margin.right, lastStyle.margin.left);
            int inner = Mathf.Max(midStyle.margin.left, midStyle.margin.right);
            return Mathf.Max(firstStyle.margin.right, midStyle.margin.left) +
                   Mathf.Max(midStyle.margin.right, lastStyle.margin.left) + inner * (xCount - 3);
        }

        internal static int ButtonGridCore(Rect position, int selected, GUIContent[] contents, int xCount,
                                           GUIStyle style, GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle)
        {
            GUIUtility.CheckOnGUI();
            int count = contents.Length;
            if (count == 0)
                return selected;
            int id = GUIUtility.NextControlID(buttonGridHint, FocusType.PointerOnly);
            // Fewer than one button a row would divide by zero below.
            if (xCount < 1)
                xCount = 1;
            int rows = count / xCount + (count % xCount != 0 ? 1 : 0);
            float totalHorizSpacing = SegmentSpacing(xCount, style, firstStyle, midStyle, lastStyle);
            float totalVertSpacing = (rows - 1) * Mathf.Max(style.margin.top, style.margin.bottom);
            float elemWidth = (position.width - totalHorizSpacing) / xCount;
            float elemHeight = (position.height - totalVertSpacing) / rows;
            if (style.fixedWidth != 0f)
                elemWidth = style.fixedWidth;
            if (style.fixedHeight != 0f)
                elemHeight = style.fixedHeight;

            Event current = Event.current;
            switch (current.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (position.Contains(current.mousePosition))
                {
                    Rect[] rects = ButtonGridRects(position, count, xCount, elemWidth, elemHeight, style, firstStyle,
                                                   midStyle, lastStyle);
                    if (ButtonGridHitIndex(rects, current.mousePosition, true) != -1)
                    {
                        GUIUtility.hotControl = id;
                        current.Use();
                    }
                }
                break;
            case EventType.MouseUp:
                if (GUIUtility.hotControl == id)
                {
                    GUIUtility.hotControl = 0;
                    current.Use();
                    Rect[] rects = ButtonGridRects(position, count, xCount, elemWidth, elemHeight, style, firstStyle,
                                                   midStyle, lastStyle);
                    // A release that finds no button keeps the selection rather than selecting none.
                    int hit = ButtonGridHitIndex(rects, current.mousePosition, true);
                    if (hit != -1)
                    {
                        selected = hit;
                        changed = true;
                    }
                }
                break;
            case EventType.Repaint:
                DrawButtonGrid(position, selected, contents, xCount, elemWidth, elemHeight, id, style, firstStyle,
                               midStyle, lastStyle);
                break;
            }
            return selected;
        }

        static GUIStyle ButtonGridStyleAt(int i, int count, GUIStyle style, GUIStyle firstStyle, GUIStyle midStyle,
                                          GUIStyle lastStyle)
        {
            if (count == 1)
                return style;
            if (i == count - 1)
                return lastStyle;
            return i == 0 ? firstStyle : midStyle;
        }

        // Drawn in the control's own clip; the selected button last, on top of its neighbours.
        static void DrawButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, float elemWidth,
                                   float elemHeight, int id, GUIStyle style, GUIStyle firstStyle, GUIStyle midStyle,
                                   GUIStyle lastStyle)
        {
            int count = contents.Length;
            GUIClip.Push(position);
            Rect local = new Rect(0, 0, position.width, position.height);
            Rect[] rects = ButtonGridRects(local, count, xCount, elemWidth, elemHeight, style, firstStyle, midStyle,
                                           lastStyle);
            Vector2 pointer = Event.current.mousePosition;
            int hot = GUIUtility.hotControl;
            int hover = ButtonGridHitIndex(rects, pointer, id == hot);
            if (local.Contains(pointer))
                GUIUtility.mouseUsed = true;
            bool clipEnabled = GUIClip.enabled;
            for (int i = 0; i < count; ++i)
            {
                if (i == selected)
                    continue;
                bool isHover = i == hover && (clipEnabled || id == hot) && (id == hot || hot == 0);
                bool isActive = id == hot && enabled;
                ButtonGridStyleAt(i, count, style, firstStyle, midStyle, lastStyle)
                    .Draw(rects[i], contents[i], isHover, isActive, false, false);
            }
            if (selected >= 0 && selected < count)
            {
                ButtonGridStyleAt(selected, count, style, firstStyle, midStyle, lastStyle)
                    .Draw(rects[selected], contents[selected], selected == hover && hot == id, id == hot, true, false);
            }
            Event current = Event.current;
            GUIClip.Pop(current, current.type);
        }

        // One rectangle per button, row by row; left and right edges are rounded to whole pixels so that
        // neighbours never overlap by a fraction.
        internal static Rect[] ButtonGridRects(Rect position, int count, int xCount, float elemWidth, float elemHeight,
                                               GUIStyle style, GUIStyle firstStyle, GUIStyle midStyle,
                                               GUIStyle lastStyle)
        {
            Rect[] rects = new Rect[count];
            float x = position.xMin;
            float y = position.yMin;
            int column = 0;
            float rowGap = Mathf.Max(style.margin.top, style.margin.bottom);
            GUIStyle currentStyle = count == 1 ? style : firstStyle;
            for (int i = 0; i < count; ++i)
            {
                Rect r = new Rect(x, y, elemWidth, elemHeight);
                r.width = Mathf.Round(r.xMax) - Mathf.Round(r.x);
                r.x = Mathf.Round(r.x);
                rects[i] = r;
                x = Mathf.Round(x);
                GUIStyle next = i == count - 2 ? lastStyle : midStyle;
                x = x + elemWidth + Mathf.Max(currentStyle.margin.right, next.margin.left);
                currentStyle = next;
                if (++column >= xCount)
                {
                    column = 0;
                    y = y + elemHeight + rowGap;
                    x = position.xMin;
                }
            }
            return rects;
        }

        // The button under the pointer, else (findNearest) the nearest one, the lower index on a tie.
        internal static int ButtonGridHitIndex(Rect[] buttonRects, Vector2 mousePosition, bool findNearest)
        {
            for (int i = 0; i < buttonRects.Length; ++i)
                if (buttonRects[i].Contains(mousePosition))
                    return i;
            if (!findNearest)
                return -1;
            int best = -1;
            float bestDistance = kFarthestDistance;
            for (int i = 0; i < buttonRects.Length; ++i)
            {
                Rect r = buttonRects[i];
                float dx = Mathf.Clamp(mousePosition.x, r.xMin, r.xMax) - mousePosition.x;
                float dy = Mathf.Clamp(mousePosition.y, r.yMin, r.yMax) - mousePosition.y;
                float distance = dx * dx + dy * dy;
                if (distance < bestDistance)
                {
                    best = i;
                    bestDistance = distance;
                }
            }
            return best;
        }
    }
}
