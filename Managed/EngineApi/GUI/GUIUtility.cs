using System;
using System.Collections.Generic;

namespace TavikEngine
{
    // How a control takes the keyboard focus.
    public enum FocusType
    {
        PointerOnly = 0,
        KeyboardTabStop = 1,
        NoFocus = 2,
    }

    // Control state objects that want to hear when their control gains or loses the keyboard focus.
    public interface IKeyboardFocusListener
    {
        void OnKeyboardFocusGained();
        void OnKeyboardFocusLost();
    }

    // Thrown by GUI code to leave the current OnGUI call early; the engine does not report it.
    public sealed class AbortGUIPassException : Exception
    {
    }

    // Frames each script's OnGUI call for one event (the engine calls BeginGUI before it and EndGUI, or
    // EndGUIFromException when it threw, after it), hands out control IDs that match between the
    // layout, input and repaint events, and keeps the keyboard focus.
    public partial class GUIUtility
    {
        static bool s_InsideGUIPass;
        static int s_SkinMode;
        static int s_ScriptInstanceID;
        static int s_KeyboardControl;
        static int s_HotControl;
        static GUISkin[] s_BuiltinSkins = new GUISkin[3];
        static IDList s_CurrentIDList;
        static Dictionary<int, IDList> s_IDLists = new Dictionary<int, IDList>();

        const string kOnlyInOnGUI = "You can only call GUI functions from inside OnGUI.";

        internal static bool insideGUIPass { get { return s_InsideGUIPass; } }
        internal static int skinMode { get { return s_SkinMode; } }
        public static int scriptInstanceID { get { return s_ScriptInstanceID; } }

        // The control holding the pointer; 0 for none.
        public static int hotControl
        {
            get { return s_HotControl; }
            set { s_HotControl = value; }
        }

        // Whether the GUI took the pointer in this event (the engine's flag).
        public static bool mouseUsed
        {
            get { return INTERNAL_CALL_GetMouseUsed(); }
            set { INTERNAL_CALL_SetMouseUsed(value); }
        }

        // The control with the keyboard focus; 0 for none. Setting tells the old control's listener
        // that it lost the focus before the new one hears it gained it, and makes the running script
        // the engine's keyboard script.
        public static int keyboardControl
        {
            get { return s_KeyboardControl; }
            set
            {
                IKeyboardFocusListener old =
                    (IKeyboardFocusListener)ExistingStateObject(typeof(IKeyboardFocusListener), s_KeyboardControl);
                if (old != null)
                    old.OnKeyboardFocusLost();
                s_KeyboardControl = value;
                SetKeyboardScriptInstanceID(s_ScriptInstanceID);
                IKeyboardFocusListener gained =
                    (IKeyboardFocusListener)ExistingStateObject(typeof(IKeyboardFocusListener), value);
                if (gained != null)
                    gained.OnKeyboardFocusGained();
            }
        }

        public static void SetHasKeyboardControl(bool value) { INTERNAL_CALL_SetHasKeyboardControl(value); }
        public static void SetKeyboardDirection(int dir) { INTERNAL_CALL_SetKeyboardDirection(dir); }
        public static int GetKeyboardDirection() { return INTERNAL_CALL_GetKeyboardDirection(); }
        public static bool CurrentScriptHasKeyboardFocus() { return INTERNAL_CALL_CurrentScriptHasKeyboardFocus(); }
        public static void SetKeyboardScriptInstanceID(int id) { INTERNAL_CALL_SetKeyboardScriptInstanceID(id); }
        public static void SetDidGUIWindowsEatLastEvent(bool value) { INTERNAL_CALL_SetDidGUIWindowsEatLastEvent(value); }
        public static object Internal_LoadSkin(int skinNo, Type type) { return INTERNAL_CALL_Internal_LoadSkin(skinNo, type); }

        // ---- The pass ----

        internal static void BeginGUI(Event evt, int skinMode, int instanceID, bool useLayout)
        {
            evt.ReleaseAsEngineCopy();
            s_InsideGUIPass = true;
            s_SkinMode = skinMode;
            s_ScriptInstanceID = instanceID;
            // An exception that ended the last pass must not leave its scroll views open in this one.
            GUI.scrollViewStates.Clear();
            GUI.skin = null;
            Event.current = evt;
            GUI.ResetState();
            GUIClip.Begin(evt, evt.type);
            SelectIDList(instanceID, false, evt.type == EventType.Layout);
            if (useLayout)
                GUILayoutUtility.Begin(instanceID);
            GUI.changed = false;
        }

        static void EndGUI(bool useLayout, bool endWindows)
        {
            try
            {
                if (useLayout && Event.current.type == EventType.Layout)
                    GUILayoutUtility.Layout();
                if (endWindows)
                    GUI.EndWindows();
                SelectIDList(s_ScriptInstanceID, false, false);
                GUIClip.End(Event.current.type);
            }
            finally
            {
                s_InsideGUIPass = false;
            }
        }

        // True when the exception is the GUI's own way out of the call.
        static bool EndGUIFromException(Exception ex)
        {
            if (ex == null)
                return false;
            if (!(ex is AbortGUIPassException) && !(ex.InnerException is AbortGUIPassException))
                return false;
            try
            {
                GUIClip.EndThroughException();
            }
            finally
            {
                s_InsideGUIPass = false;
            }
            return true;
        }

        public static void CheckOnGUI()
        {
            if (!s_InsideGUIPass)
                throw new ArgumentException(kOnlyInOnGUI);
        }

        // Ends the running OnGUI call at once, quietly.
        public static void ExitGUIPass()
        {
            throw new AbortGUIPassException();
        }

        // ---- Control IDs ----

        // The IDs one script or window handed out, in the order its controls asked for them.
        internal sealed class IDList
        {
            internal struct Contents
            {
                public int hint;
                public int id;

                public Contents(int hint, int id)
                {
                    this.hint = hint;
                    this.id = id;
                }
            }

            internal List<int> focusableIDs = new List<int>();
            internal List<Contents> entries = new List<Contents>();
            internal int position;

            internal static Dictionary<int, object> stateObjects = new Dictionary<int, object>();
            internal static Dictionary<string, NamedControl> namedControls = new Dictionary<string, NamedControl>();
            internal static string nextControlName;
            static int s_NextID = 1;

            internal int NextID(int hint, FocusType focusType)
            {
                Event current = Event.current;
                if (current.type == EventType.Used)
                    return -1;
                int id = 0;
                for (int i = position; i < entries.Count; ++i)
                {
                    if (entries[i].hint == hint)
                    {
                        position = i + 1;
                        id = entries[i].id;
                        break;
                    }
                }
                if (id == 0)
                {
                    id = s_NextID++;
                    entries.Add(new Contents(hint, id));
                    position = entries.Count;
                }
                if (nextControlName != null)
                {
                    namedControls[nextControlName] = new NamedControl(id);
                    nextControlName = null;
                }
                if (current.type == EventType.Layout && IsTabStop(focusType))
                    focusableIDs.Add(id);
                return id;
            }

            internal void Rewind(bool clearFocusables)
            {
                position = 0;
                if (clearFocusables)
                    focusableIDs.Clear();
            }
        }

        // A control a script named so that it can focus it later.
        internal sealed class NamedControl
        {
            internal int windowID;
            internal int controlID;
            internal int scriptInstanceID;

            internal NamedControl(int id)
            {
                windowID = GUI.currentWindow;
                controlID = id;
                scriptInstanceID = s_ScriptInstanceID;
            }

            internal void Focus()
            {
                keyboardControl = controlID;
                GUI.FocusWindow(windowID);
                SetKeyboardScriptInstanceID(scriptInstanceID);
            }
        }

        static bool IsTabStop(FocusType focusType)
        {
            return focusType != FocusType.PointerOnly && focusType != FocusType.NoFocus;
        }

        public static int NextControlID(FocusType focus) { return s_CurrentIDList.NextID(0, focus); }
        public static int NextControlID(int hint, FocusType focus) { return s_CurrentIDList.NextID(hint, focus); }
        public static int NextControlID(GUIContent contents, FocusType focus)
        {
            return s_CurrentIDList.NextID(contents.IDHash(), focus);
        }

        internal static void SelectIDList(int ownerID, bool isWindow, bool clearFocusables)
        {
            IDList list;
            if (!s_IDLists.TryGetValue(ownerID, out list))
            {
                list = new IDList();
                s_IDLists[ownerID] = list;
            }
            s_CurrentIDList = list;
            GUILayoutUtility.SelectIDList(ownerID, isWindow);
            list.Rewind(clearFocusables);
        }

        // The state object of that control, made anew when missing or of another type.
        public static object StateObjectFor(Type t, int controlID)
        {
            object o;
            IDList.stateObjects.TryGetValue(controlID, out o);
            if (o == null || o.GetType() != t)
            {
                o = Activator.CreateInstance(t);
                IDList.stateObjects[controlID] = o;
            }
            return o;
        }

        // The state object of that control when it is a t; never makes one.
        public static object ExistingStateObject(Type t, int controlID)
        {
            object o;
            if (IDList.stateObjects.TryGetValue(controlID, out o) && t.IsInstanceOfType(o))
                return o;
            return null;
        }

        public static void SetNextControlName(string name) { IDList.nextControlName = name; }

        public static void FocusNamedControl(string name)
        {
            NamedControl entry;
            if (name != null && IDList.namedControls.TryGetValue(name, out entry) && keyboardControl != entry.controlID)
                entry.Focus();
        }

        // ---- Keyboard focus movement ----

        // Moves the focus along the running list's tab stops; past either end it asks the engine for the
        // next or previous script, or wraps round.
        public static void MoveKeyboardFocus(int fromIndex, bool forward, bool passToNextScript)
        {
            List<int> list = s_CurrentIDList.focusableIDs;
            if (fromIndex == -1)
                fromIndex = forward ? -1 : list.Count;
            int next = forward ? fromIndex + 1 : fromIndex - 1;
            if (next >= list.Count)
            {
                if (passToNextScript)
                    SetKeyboardDirection(1);
                else if (list.Count != 0)
                    keyboardControl = list[0];
            }
            else if (next < 0)
            {
                if (passToNextScript)
                    SetKeyboardDirection(-1);
                else if (list.Count != 0)
                    keyboardControl = list[list.Count - 1];
            }
            else
            {
                keyboardControl = list[next];
            }
        }

        const EventModifiers kShift = EventModifiers.Shift;

        public static void HandleTabKeyInWindow()
        {
            Event current = Event.current;
            if (current.type != EventType.KeyDown || current.keyCode != KeyCode.Tab)
                return;
            int index = s_CurrentIDList.focusableIDs.IndexOf(keyboardControl);
            if (index < 0)
                return;
            MoveKeyboardFocus(index, (current.modifiers & kShift) == 0, false);
        }

        public static void HandleTabKey()
        {
            Event current = Event.current;
            if (current.type == EventType.Layout)
            {
                if (s_CurrentIDList.focusableIDs.Count != 0)
                    SetHasKeyboardControl(true);
                return;
            }
            if (current.type != EventType.KeyDown || current.keyCode != KeyCode.Tab || !CurrentScriptHasKeyboardFocus())
                return;
            List<int> list = s_CurrentIDList.focusableIDs;
            int index = list.IndexOf(keyboardControl);
            if (index < 0)
                index = list.Count;
            MoveKeyboardFocus(index, (current.modifiers & kShift) == 0, true);
            current.Use();
        }

        public static void EnterScriptFocus()
        {
            if (Event.current.type == EventType.Layout || !CurrentScriptHasKeyboardFocus())
                return;
            int direction = GetKeyboardDirection();
            if (s_CurrentIDList.entries.Count == 0)
            {
                SetKeyboardDirection(direction);
                return;
            }
            if (direction == 1)
            {
                SetKeyboardDirection(0);
                MoveKeyboardFocus(-1, true, true);
            }
            else if (direction == -1)
            {
                SetKeyboardDirection(0);
                MoveKeyboardFocus(-1, false, true);
            }
        }

        // ---- Skins and conversions ----

        // The built-in skin of the running pass's skin mode, loaded once (again when destroyed).
        public static GUISkin BuiltinSkin()
        {
            if (!s_BuiltinSkins[0])
            {
                s_BuiltinSkins[0] = Internal_LoadSkin(0, typeof(GUISkin)) as GUISkin;
                if (Application.isEditor)
                {
                    s_BuiltinSkins[1] = Internal_LoadSkin(1, typeof(GUISkin)) as GUISkin;
                    s_BuiltinSkins[2] = Internal_LoadSkin(2, typeof(GUISkin)) as GUISkin;
                }
            }
            return s_BuiltinSkins[s_SkinMode];
        }

        public static Vector2 GUIPointToScreen(Vector2 guiPoint) { return GUIClip.Unclip(guiPoint); }
        public static Vector2 ScreenPointToGUI(Vector2 screenPoint) { return GUIClip.Clip(screenPoint); }

        public static void RotateAroundPivot(float angle, Vector2 pivotPoint)
        {
            Matrix4x4 m = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            Vector2 p = GUIPointToScreen(pivotPoint);
            GUI.matrix = Matrix4x4.TRS(new Vector3(p.x, p.y, 0), Quaternion.Euler(0, 0, angle), Vector3.one) *
                         Matrix4x4.TRS(new Vector3(-p.x, -p.y, 0), Quaternion.identity, Vector3.one) * m;
        }

        public static void ScaleAroundPivot(Vector2 scale, Vector2 pivotPoint)
        {
            Matrix4x4 m = GUI.matrix;
            Vector2 p = GUIPointToScreen(pivotPoint);
            GUI.matrix = Matrix4x4.TRS(new Vector3(p.x, p.y, 0), Quaternion.identity, new Vector3(scale.x, scale.y, 1)) *
                         Matrix4x4.TRS(new Vector3(-p.x, -p.y, 0), Quaternion.identity, Vector3.one) * m;
        }
    }
}
