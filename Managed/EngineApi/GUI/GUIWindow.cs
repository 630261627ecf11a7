using System;
using System.Collections.Generic;

namespace TavikEngine
{
    // Where the pointer grabbed a window and the window's rectangle at that moment.
    public sealed class WindowDragState
    {
        public Vector2 grabOffset;
        public Rect startRect;
    }

    // Windows: panels that scripts declare on every pass and that float above their other controls.
    // The window functions run in the window passes around the scripts: BeginWindows offers the event to
    // one window first, EndWindows draws them back to front and lays them out.
    public partial class GUI
    {
        public delegate void WindowFunction(int id);

        const string kNoWindowMessage = "No window with the ID ";
        const string kDragOutsideWindowMessage = "DragWindow can only be called inside a window function.";
        const int kBackDepth = 10000;
        // The drag-and-drop events go to the window under the pointer.
        const EventType kDragUpdated = (EventType)9;
        const EventType kDragPerform = (EventType)10;
        const EventType kDragExited = (EventType)15;

        static int s_FocusedWindow = -1;
        internal static bool windowOrderChanged;
        // Drag states apart from the other controls' state objects, keyed by the drag control's ID.
        static Dictionary<int, WindowDragState> s_DragStates = new Dictionary<int, WindowDragState>();

        internal sealed class _Window : IComparable
        {
            internal GUIStyle style;
            internal GUIContent title = new GUIContent();
            internal WindowFunction function;
            internal GUISkin skin;
            internal Rect rect;
            internal int depth;
            internal int id;
            internal bool used;
            internal bool moved;
            internal bool forceRect;
            internal Color color;
            internal Color backgroundColor;
            internal Color contentColor;
            internal Matrix4x4 matrix;
            internal bool enabled;

            internal static Dictionary<int, _Window> windows = new Dictionary<int, _Window>();
            internal static _Window current;

            internal _Window(int id)
            {
                this.id = id;
                depth = windows.Count;
            }

            public int CompareTo(object other)
            {
                return depth - ((_Window)other).depth;
            }

            internal static _Window FindWindow(int id)
            {
                _Window window;
                if (windows.TryGetValue(id, out window))
                    return window;
                Debug.LogError(kNoWindowMessage + id);
                return null;
            }

            internal void RestoreGUIState()
            {
                GUI.color = color;
                GUI.backgroundColor = backgroundColor;
                GUI.contentColor = contentColor;
                GUI.matrix = matrix;
                GUI.skin = skin;
                GUI.enabled = enabled;
            }

            // The function runs in the window's own clip and with its own control IDs.
            internal void CallWindowFunction()
            {
                GUIUtility.SelectIDList(id, true, Event.current.type == EventType.Layout);
                current = this;
                GUIClip.Push(rect);
                GUIStyle.showKeyboardFocus = s_FocusedWindow == id;
                try
                {
                    function(id);
                }
                finally
                {
                    // The window's own state first: after a runaway recursion in the function this
                    // block runs on the stack the recursion used up, where the engine refuses calls.
                    // The clip stack is cleared anyway when an exception leaves the GUI pass.
                    current = null;
                    GUIStyle.showKeyboardFocus = true;
                    Event evt = Event.current;
                    GUIClip.Pop(evt, evt.type);
                }
            }
        }

        // -1 outside any window function.
        internal static int currentWindow { get { return _Window.current != null ? _Window.current.id : -1; } }

        internal static int focusedWindow { get { return s_FocusedWindow; } }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text)
        {
            return DoWindow(id, clientRect, func, GUIContent.ShareText(text), skin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image)
        {
            return DoWindow(id, clientRect, func, GUIContent.ShareImage(image), skin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content)
        {
            return DoWindow(id, clientRect, func, content, skin.window, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.ShareText(text), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, Texture image, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.ShareImage(image), style, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, content, style, true);
        }

        // Records the window for the window passes; a window dragged since the last call keeps the
        // dragged rectangle instead of the caller's.
        internal static Rect DoWindow(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style,
                                      bool forceRect)
        {
            GUIUtility.CheckOnGUI();
            // The window passes walk the windows while their functions run.
            if (_Window.current != null)
                throw new InvalidOperationException("Window " + id + " opened inside the function of window " +
                                                    _Window.current.id + ": a window function cannot open windows");
            _Window window;
            if (!_Window.windows.TryGetValue(id, out window))
            {
                window = new _Window(id);
                _Window.windows[id] = window;
                windowOrderChanged = true;
            }
            if (!window.moved)
                window.rect = clientRect;
            window.moved = false;
            window.style = style;
            window.function = func;
            window.forceRect = forceRect;
            window.title.text = content.text;
            window.title.image = content.image;
            window.title.tooltip = content.tooltip;
            window.used = true;
            window.enabled = enabled;
            window.color = color;
            window.backgroundColor = backgroundColor;
            window.matrix = matrix;
            window.skin = skin;
            window.contentColor = contentColor;
            return window.rect;
        }

        public static void DragWindow()
        {
            DragWindow(new Rect(0, 0, 10000, 10000));
        }

        // Makes position, in the window's own coordinates, a handle that drags the running window.
        public static void DragWindow(Rect position)
        {
            GUIUtility.CheckOnGUI();
            _Window window = _Window.current;
            if (window == null)
            {
                Debug.LogError(kDragOutsideWindowMessage);
                return;
            }
            int id = GUIUtility.NextControlID(FocusType.NoFocus);
            WindowDragState state;
            if (!s_DragStates.TryGetValue(id, out state))
            {
                state = new WindowDragState();
                s_DragStates[id] = state;
            }
            Event current = Event.current;
            switch (current.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (position.Contains(current.mousePosition) && GUIUtility.hotControl == 0)
                {
                    GUIUtility.hotControl = id;
                    current.Use();
                    Vector3 origin = window.matrix.MultiplyPoint(new Vector3(window.rect.x, window.rect.y, 0));
                    state.grabOffset = GUIClip.GetAbsoluteMousePosition() - new Vector2(origin.x, origin.y);
                    state.startRect = window.rect;
                }
                break;
            case EventType.MouseUp:
                if (GUIUtility.hotControl == id)
                {
                    GUIUtility.hotControl = 0;
                    current.Use();
                }
                break;
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                {
                    Vector2 grabbed = GUIClip.GetAbsoluteMousePosition() - state.grabOffset;
                    Vector3 p = window.matrix.inverse.MultiplyPoint(new Vector3(grabbed.x, grabbed.y, 0));
                    window.rect = new Rect(p.x, p.y, state.startRect.width, state.startRect.height);
                    window.moved = true;
                    current.Use();
                }
                break;
            }
        }

        public static void BringWindowToFront(int windowID)
        {
            GUIUtility.CheckOnGUI();
            _Window window = _Window.FindWindow(windowID);
            if (window == null)
                return;
            window.depth = -1;
            windowOrderChanged = true;
        }

        public static void BringWindowToBack(int windowID)
        {
            GUIUtility.CheckOnGUI();
            _Window window = _Window.FindWindow(windowID);
            if (window == null)
                return;
            window.depth = kBackDepth;
            windowOrderChanged = true;
        }

        // -1 unfocuses every window.
        public static void FocusWindow(int windowID)
        {
            GUIUtility.CheckOnGUI();
            s_FocusedWindow = windowID;
        }

        public static void UnfocusWindow()
        {
            GUIUtility.CheckOnGUI();
            s_FocusedWindow = -1;
        }

        // Every record, front first.
        internal static List<_Window> SortedWindows()
        {
            List<_Window> sorted = new List<_Window>(_Window.windows.Values);
            sorted.Sort();
            return sorted;
        }

        // The frontmost window under the pointer, each tested in its own matrix; GUI.matrix is left at the
        // last one tried.
        internal static _Window WindowUnderPointer()
        {
            foreach (_Window window in SortedWindows())
            {
                matrix = window.matrix;
                if (window.rect.Contains(Event.current.mousePosition))
                    return window;
            }
            return null;
        }

        static _Window FocusedRecord()
        {
            _Window window;
            _Window.windows.TryGetValue(s_FocusedWindow, out window);
            return window;
        }

        // A press focuses and raises the window it hits; the window orders are renumbered 0, 1, 2, ...
        static _Window PressTarget()
        {
            s_FocusedWindow = -1;
            _Window target = null;
            foreach (_Window window in SortedWindows())
            {
                matrix = window.matrix;
                if (window.rect.Contains(Event.current.mousePosition))
                {
                    target = window;
                    s_FocusedWindow = window.id;
                    window.depth = -1;
                    break;
                }
            }
            if (target != null || windowOrderChanged)
            {
                int depth = 0;
                foreach (_Window window in SortedWindows())
                    window.depth = depth++;
                windowOrderChanged = false;
            }
            return target;
        }

        // Before the scripts: the event goes to one window first, so that a window in front takes a press
        // before the controls behind it.
        static void BeginWindows(Event evt, int skinMode)
        {
            GUIUtility.BeginGUI(evt, skinMode, 0, true);
            Matrix4x4 savedMatrix = matrix;
            _Window target;
            switch (Event.current.type)
            {
            case EventType.MouseDown:
                target = PressTarget();
                break;
            case EventType.MouseUp:
            case EventType.MouseDrag:
                target = GUIUtility.hotControl == 0 ? WindowUnderPointer() : FocusedRecord();
                break;
            case EventType.Layout:
                foreach (_Window window in _Window.windows.Values)
                    window.used = false;
                target = null;
                break;
            case EventType.Repaint:
                return;
            case kDragUpdated:
            case kDragPerform:
            case kDragExited:
                target = WindowUnderPointer();
                break;
            default:
                target = FocusedRecord();
                break;
            }
            if (target != null)
            {
                target.RestoreGUIState();
                target.CallWindowFunction();
                GUIUtility.SetDidGUIWindowsEatLastEvent(true);
            }
            Event current = Event.current;
            if (current.type == EventType.KeyDown && current.keyCode == KeyCode.Tab)
                GUIUtility.HandleTabKeyInWindow();
            matrix = savedMatrix;
        }

        // After the scripts: every window drawn back to front on a repaint; on the layout event every
        // declared window laid out, and the windows not declared since the last one forgotten.
        internal static void EndWindows()
        {
            ResetState();
            Event current = Event.current;
            if (current.type == EventType.Repaint)
            {
                List<_Window> sorted = SortedWindows();
                sorted.Reverse();
                foreach (_Window window in sorted)
                {
                    window.RestoreGUIState();
                    bool hover = window.rect.Contains(current.mousePosition);
                    if (window.style != GUIStyle.none)
                        window.style.Draw(window.rect, window.title, hover, false, s_FocusedWindow == window.id, false);
                    if (hover)
                        GUIUtility.mouseUsed = true;
                    window.CallWindowFunction();
                }
            }
            else if (current.type == EventType.Layout)
            {
                Dictionary<int, _Window> kept = new Dictionary<int, _Window>();
                foreach (_Window window in _Window.windows.Values)
                {
                    if (!window.used)
                        continue;
                    GUILayoutOption[] options = null;
                    if (window.forceRect)
                        options = new GUILayoutOption[] {
                            new GUILayoutOption(GUILayoutOption.Type.fixedWidth, window.rect.width),
                            new GUILayoutOption(GUILayoutOption.Type.fixedHeight, window.rect.height) };
                    GUILayoutUtility.BeginWindow(window.id, window.style, options);
                    window.RestoreGUIState();
                    window.CallWindowFunction();
                    GUILayoutUtility.LayoutCurrent();
                    kept[window.id] = window;
                }
                _Window.windows = kept;
            }
        }
    }
}
