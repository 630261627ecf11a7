using System;
using System.Collections.Generic;

namespace TavikEngine
{
    // The automatic layout: GUI code asks for rectangles instead of giving them. On the layout event each
    // request appends an entry to the current group and the pass lays the tree out afterwards; every other
    // event walks the same tree in the same order. One tree per script and one per window.
    public partial class GUILayoutUtility
    {
        internal sealed class LayoutCache
        {
            internal GUILayoutGroup topLevel = new GUILayoutGroup();
            internal Stack<GUILayoutGroup> layoutGroups = new Stack<GUILayoutGroup>();
            internal GUILayoutGroup freeGroups = new GUILayoutGroup();

            internal LayoutCache()
            {
                layoutGroups.Push(topLevel);
            }
        }

        static Dictionary<int, LayoutCache> s_StoredLayouts = new Dictionary<int, LayoutCache>();
        static Dictionary<int, LayoutCache> s_StoredWindows = new Dictionary<int, LayoutCache>();
        static GUILayoutGroup s_TopLevel;
        static Stack<GUILayoutGroup> s_LayoutGroups = new Stack<GUILayoutGroup>();
        static GUILayoutGroup s_FreeGroups;
        static readonly Rect kPlaceholderRect = new Rect(0, 0, 1, 1);
        static GUIStyle s_SpaceStyle;

        internal static LayoutCache SelectIDList(int instanceID, bool isWindow)
        {
            Dictionary<int, LayoutCache> caches = isWindow ? s_StoredWindows : s_StoredLayouts;
            LayoutCache cache;
            if (!caches.TryGetValue(instanceID, out cache))
            {
                cache = new LayoutCache();
                caches[instanceID] = cache;
            }
            MakeCurrent(cache);
            return cache;
        }

        static void MakeCurrent(LayoutCache cache)
        {
            s_TopLevel = cache.topLevel;
            s_LayoutGroups = cache.layoutGroups;
            s_FreeGroups = cache.freeGroups;
        }

        internal static void Begin(int instanceID)
        {
            StartTree(SelectIDList(instanceID, false), null, null);
        }

        internal static void BeginWindow(int windowID, GUIStyle style, GUILayoutOption[] options)
        {
            StartTree(SelectIDList(windowID, true), style, options);
        }

        // On the layout event the cache's trees are made anew; otherwise the last ones are walked again.
        static void StartTree(LayoutCache cache, GUIStyle windowStyle, GUILayoutOption[] options)
        {
            if (Event.current.type != EventType.Layout)
            {
                MakeCurrent(cache);
                return;
            }
            GUILayoutGroup top = new GUILayoutGroup();
            if (windowStyle != null)
            {
                top.style = windowStyle;
                if (options != null)
                    top.ApplyOptions(options);
            }
            cache.topLevel = top;
            cache.layoutGroups.Clear();
            cache.layoutGroups.Push(top);
            cache.freeGroups = new GUILayoutGroup();
            MakeCurrent(cache);
        }

        internal static void Layout()
        {
            if (Event.current.type == EventType.Layout)
                LayoutCurrent();
        }

        internal static void LayoutCurrent()
        {
            GUILayoutGroup top = s_TopLevel;
            if (top.windowID == -1)
            {
                top.CalcWidth();
                top.SetHorizontal(0f, Mathf.Min((float)Screen.width, top.maxWidth));
                top.CalcHeight();
                top.SetVertical(0f, Mathf.Min((float)Screen.height, top.maxHeight));
            }
            else
            {
                LayoutSingleGroup(top);
            }
            LayoutFreeGroup(s_FreeGroups);
        }

        internal static void LayoutToScreen()
        {
            s_TopLevel.CalcWidth();
            s_TopLevel.SetHorizontal(0f, (float)Screen.width);
            s_TopLevel.CalcHeight();
            s_TopLevel.SetVertical(0f, (float)Screen.height);
            LayoutFreeGroup(s_FreeGroups);
        }

        internal static float LayoutToWidth(float width)
        {
            if (s_TopLevel == null)
                return 0f;
            if (s_TopLevel.windowID != -1)
            {
                LayoutSingleGroup(s_TopLevel);
                return 0f;
            }
            s_TopLevel.CalcWidth();
            s_TopLevel.SetHorizontal(0f, width);
            s_TopLevel.CalcHeight();
            s_TopLevel.SetVertical(0f, Mathf.Min((float)Screen.height, s_TopLevel.maxHeight));
            float height = s_TopLevel.minHeight;
            LayoutFreeGroup(s_FreeGroups);
            return height;
        }

        internal static void LayoutFreeGroup(GUILayoutGroup toplevel)
        {
            foreach (GUILayoutEntry entry in toplevel.entries)
                LayoutSingleGroup((GUILayoutGroup)entry);
            toplevel.ResetCursor();
        }

        // An area keeps the size and position it was opened with. A window group is laid out by the window
        // pass through LayoutWindowGroup, which holds the window's rectangle.
        internal static void LayoutSingleGroup(GUILayoutGroup g)
        {
            if (g.isWindow)
            {
                LayoutWindow(g);
                return;
            }
            float minW = g.minWidth, maxW = g.maxWidth;
            g.CalcWidth();
            g.SetHorizontal(g.rect.x, Mathf.Clamp(g.maxWidth, minW, maxW));
            float minH = g.minHeight, maxH = g.maxHeight;
            g.CalcHeight();
            g.SetVertical(g.rect.y, Mathf.Clamp(g.maxHeight, minH, maxH));
        }

        // A window whose laid-out rectangle differs takes it, and keeps it at its next Window call.
        static void LayoutWindow(GUILayoutGroup g)
        {
            GUI._Window window = GUI._Window.FindWindow(g.windowID);
            if (window == null)
                return;
            if (LayoutWindowGroup(g, ref window.rect))
                window.moved = true;
        }

        // Lays a window's group out at the window's rectangle, clamped to the group's range; true when the
        // group's rectangle then differs, which becomes the window's.
        internal static bool LayoutWindowGroup(GUILayoutGroup g, ref Rect windowRect)
        {
            g.CalcWidth();
            g.SetHorizontal(windowRect.x, Mathf.Clamp(windowRect.width, g.minWidth, g.maxWidth));
            g.CalcHeight();
            g.SetVertical(windowRect.y, Mathf.Clamp(windowRect.height, g.minHeight, g.maxHeight));
            if (windowRect.x == g.rect.x && windowRect.y == g.rect.y && windowRect.width == g.rect.width
                && windowRect.height == g.rect.height)
                return false;
            windowRect = g.rect;
            return true;
        }

        internal static GUILayoutGroup BeginLayoutGroup(GUIStyle style, GUILayoutOption[] options, Type layoutType)
        {
            GUILayoutGroup g;
            EventType type = Event.current.type;
            if (type == EventType.Layout || type == EventType.Used)
            {
                g = (GUILayoutGroup)Activator.CreateInstance(layoutType);
                g.style = style;
                if (options != null)
                    g.ApplyOptions(options);
                s_TopLevel.Add(g);
            }
            else
            {
                g = s_TopLevel.GetNext() as GUILayoutGroup;
                if (g == null)
                    throw new ArgumentException("GUILayout: Mismatched LayoutGroup." + type);
                g.ResetCursor();
            }
            s_LayoutGroups.Push(g);
            s_TopLevel = g;
            return g;
        }

        // Opens a group that the caller made, such as an area.
        internal static void PushGroup(GUILayoutGroup g)
        {
            s_LayoutGroups.Push(g);
            s_TopLevel = g;
        }

        // The bottom group is the pass's own: ending it means the script ended more groups than it began.
        internal static void EndLayoutGroup(string end, string begin)
        {
            if (s_LayoutGroups.Count <= 1)
                throw new InvalidOperationException(end + " without a matching " + begin);
            s_LayoutGroups.Pop();
            s_TopLevel = s_LayoutGroups.Peek();
        }

        internal static GUILayoutGroup currentFreeGroups { get { return s_FreeGroups; } }
        internal static GUILayoutGroup currentTopLevel { get { return s_TopLevel; } }

        internal static void AddEntry(GUILayoutEntry entry) { s_TopLevel.Add(entry); }
        internal static GUILayoutEntry NextEntry() { return s_TopLevel.GetNext(); }

        // ---- Rectangle requests ----

        public static Rect GetRect(GUIContent content, GUIStyle style)
        {
            return GetRectForContent(content, style, null);
        }

        public static Rect GetRect(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return GetRectForContent(content, style, options);
        }

        public static Rect GetRect(float width, float height)
        {
            return GetRectForSize(width, width, height, height, GUIStyle.none, null);
        }

        public static Rect GetRect(float width, float height, GUIStyle style)
        {
            return GetRectForSize(width, width, height, height, style, null);
        }

        public static Rect GetRect(float width, float height, params GUILayoutOption[] options)
        {
            return GetRectForSize(width, width, height, height, GUIStyle.none, options);
        }

        public static Rect GetRect(float width, float height, GUIStyle style, params GUILayoutOption[] options)
        {
            return GetRectForSize(width, width, height, height, style, options);
        }

        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight)
        {
            return GetRectForSize(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, null);
        }

        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            return GetRectForSize(minWidth, maxWidth, minHeight, maxHeight, style, null);
        }

        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                   params GUILayoutOption[] options)
        {
            return GetRectForSize(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, options);
        }

        public static Rect GetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                                   params GUILayoutOption[] options)
        {
            return GetRectForSize(minWidth, maxWidth, minHeight, maxHeight, style, options);
        }

        public static Rect GetAspectRect(float aspect) { return GetRectForAspect(aspect, null); }
        public static Rect GetAspectRect(float aspect, GUIStyle style) { return GetRectForAspect(aspect, null); }

        public static Rect GetAspectRect(float aspect, params GUILayoutOption[] options)
        {
            return GetRectForAspect(aspect, options);
        }

        public static Rect GetAspectRect(float aspect, GUIStyle style, params GUILayoutOption[] options)
        {
            return GetRectForAspect(aspect, options);
        }

        public static Rect GetLastRect()
        {
            EventType type = Event.current.type;
            if (type == EventType.Layout || type == EventType.Used)
                return kPlaceholderRect;
            return s_TopLevel.GetLast();
        }

        // The marker of space entries, recognised by identity.
        public static GUIStyle spaceStyle
        {
            get
            {
                if (s_SpaceStyle == null)
                    s_SpaceStyle = new GUIStyle();
                s_SpaceStyle.stretchWidth = false;
                return s_SpaceStyle;
            }
        }

        static Rect GetRectForContent(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            return Request(delegate {
                if (style.isHeightDependentOnWidth)
                    return new GUILayoutWordWrapEntry(style, content, options);
                Vector2 size = style.CalcSize(content);
                return new GUILayoutEntry(size.x, size.x, size.y, size.y, style, options);
            });
        }

        static Rect GetRectForSize(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                                   GUILayoutOption[] options)
        {
            return Request(() => new GUILayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options));
        }

        static Rect GetRectForAspect(float aspect, GUILayoutOption[] options)
        {
            return Request(() => new GUILayoutAspectEntry(aspect, options));
        }

        // The layout event appends an entry, the used event touches nothing, any other takes the next entry.
        static Rect Request(Func<GUILayoutEntry> makeEntry)
        {
            switch (Event.current.type)
            {
                case EventType.Layout:
                    s_TopLevel.Add(makeEntry());
                    return kPlaceholderRect;
                case EventType.Used:
                    return kPlaceholderRect;
                default:
                    return s_TopLevel.GetNext().rect;
            }
        }
    }
}
