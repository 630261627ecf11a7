using System;
using System.Runtime.InteropServices;

namespace TavikEngine
{
    // The kinds of GUI event; the numbers are shared with the native event record.
    public enum EventType
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        KeyUp = 5,
        ScrollWheel = 6,
        Repaint = 7,
        Layout = 8,
        Ignore = 11,
        Used = 12,
    }

    // Modifier keys held during an event, as bits.
    [Flags]
    public enum EventModifiers
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 4,
        Command = 8,
        Numeric = 16,
        CapsLock = 32,
        FunctionKey = 64,
    }

    // One GUI input event. The fields mirror the native event record byte for byte: the engine copies
    // the record straight behind the object header and reads the type back after OnGUI.
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class Event
    {
        EventType m_Type;
        Vector2 m_MousePosition;
        Vector2 m_Delta;
        Ray m_MouseRay;
        Ray m_SecondRay;
        int m_Button;
        int m_Modifiers;
        float m_Pressure;
        int m_ClickCount;
        int m_AuxiliaryValue;
        ushort m_Character;
        short m_KeyCode;
        // A NUL-terminated copy owned by this event; null when the event names no command.
        IntPtr m_CommandName;

        static Event s_Current;

        // Every field zero: a mouse down at the origin.
        public Event()
        {
        }

        // A copy of the other event's whole record, with a command name of its own.
        public Event(Event other)
        {
            INTERNAL_CALL_CopyInternal(other, this);
        }

        // The engine allocates command names with the C heap, the allocator Marshal.FreeHGlobal releases to.
        ~Event()
        {
            if (m_CommandName != IntPtr.Zero)
                Marshal.FreeHGlobal(m_CommandName);
        }

        // The engine hands each GUI pass a copy of its own event, with a command name of the copy's own.
        // A copy without one has nothing to release: skipping its finalizer lets the collector drop the
        // several copies a frame makes at once instead of keeping them for the finalizer thread.
        internal void ReleaseAsEngineCopy()
        {
            if (m_CommandName == IntPtr.Zero)
                GC.SuppressFinalize(this);
        }

        // The event being handed to the scripts' OnGUI.
        public static Event current
        {
            get { return s_Current; }
            set { s_Current = value; }
        }

        // The current event reads as ignored where controls must not react: presses outside the
        // current clip, and every input while the GUI is disabled.
        public EventType type
        {
            get
            {
                if (this != s_Current)
                    return m_Type;
                if (!GUI.enabled)
                    return m_Type == EventType.Repaint || m_Type == EventType.Layout || m_Type == EventType.Used
                        ? m_Type
                        : EventType.Ignore;
                if (GUIClip.enabled)
                    return m_Type;
                return m_Type == EventType.MouseDown || m_Type == EventType.MouseUp ? EventType.Ignore : m_Type;
            }
            set { m_Type = value; }
        }

        public EventType rawType { get { return m_Type; } }

        // The type as the control with that ID sees it: the control holding the pointer (or, for keys,
        // the keyboard) sees input outside the clip too.
        public EventType GetTypeForControl(int controlID)
        {
            if (GUIUtility.hotControl == 0)
                return type;
            switch (m_Type)
            {
            case EventType.MouseDown:
            case EventType.MouseUp:
            case EventType.MouseMove:
            case EventType.MouseDrag:
                if (!GUI.enabled)
                    return EventType.Ignore;
                if (GUIClip.enabled || GUIUtility.hotControl == controlID)
                    return m_Type;
                return EventType.Ignore;
            case EventType.KeyDown:
            case EventType.KeyUp:
            case EventType.ScrollWheel:
                if (!GUI.enabled)
                    return EventType.Ignore;
                if (GUIClip.enabled || GUIUtility.hotControl == controlID || GUIUtility.keyboardControl == controlID)
                    return m_Type;
                return EventType.Ignore;
            default:
                return m_Type;
            }
        }

        public Vector2 mousePosition
        {
            get { return m_MousePosition; }
            set { m_MousePosition = value; }
        }

        public Vector2 delta
        {
            get { return m_Delta; }
            set { m_Delta = value; }
        }

        public Ray mouseRay
        {
            get { return m_MouseRay; }
            set { m_MouseRay = value; }
        }

        public int button
        {
            get { return m_Button; }
            set { m_Button = value; }
        }

        public EventModifiers modifiers
        {
            get { return (EventModifiers)m_Modifiers; }
            set { m_Modifiers = (int)value; }
        }

        public float pressure
        {
            get { return m_Pressure; }
            set { m_Pressure = value; }
        }

        public int clickCount
        {
            get { return m_ClickCount; }
            set { m_ClickCount = value; }
        }

        public int auxiliaryValue
        {
            get { return m_AuxiliaryValue; }
            set { m_AuxiliaryValue = value; }
        }

        public char character
        {
            get { return (char)m_Character; }
            set { m_Character = (ushort)value; }
        }

        public KeyCode keyCode
        {
            get { return (KeyCode)m_KeyCode; }
            set { m_KeyCode = (short)value; }
        }

        public string commandName { get { return ConvertCStringToString(m_CommandName); } }

        public bool shift { get { return (m_Modifiers & (int)EventModifiers.Shift) != 0; } }
        public bool control { get { return (m_Modifiers & (int)EventModifiers.Control) != 0; } }
        public bool alt { get { return (m_Modifiers & (int)EventModifiers.Alt) != 0; } }
        public bool command { get { return (m_Modifiers & (int)EventModifiers.Command) != 0; } }
        public bool numeric { get { return (m_Modifiers & (int)EventModifiers.Numeric) != 0; } }
        public bool capsLock { get { return (m_Modifiers & (int)EventModifiers.CapsLock) != 0; } }
        public bool functionKey { get { return (m_Modifiers & (int)EventModifiers.FunctionKey) != 0; } }

        public bool isMouse
        {
            get
            {
                EventType current = type;
                return current == EventType.MouseDown || current == EventType.MouseUp ||
                       current == EventType.MouseMove || current == EventType.MouseDrag;
            }
        }

        public bool isKey
        {
            get
            {
                EventType current = type;
                return current == EventType.KeyDown || current == EventType.KeyUp;
            }
        }

        // A control took the event: every later reader sees it as used.
        public void Use()
        {
            m_Type = EventType.Used;
        }

        static string ConvertCStringToString(IntPtr name)
        {
            return INTERNAL_CALL_ConvertCStringToString(name);
        }

        // A key event from a description: modifier prefixes (# shift, ^ control, % command, & alt)
        // followed by a key name or a single character.
        public static Event KeyboardEvent(string key)
        {
            Event evt = new Event();
            evt.m_Type = EventType.KeyDown;
            int start = 0;
            for (bool prefix = true; prefix; )
            {
                switch (key[start])
                {
                case '#': evt.m_Modifiers |= (int)EventModifiers.Shift; ++start; break;
                case '^': evt.m_Modifiers |= (int)EventModifiers.Control; ++start; break;
                case '%': evt.m_Modifiers |= (int)EventModifiers.Command; ++start; break;
                case '&': evt.m_Modifiers |= (int)EventModifiers.Alt; ++start; break;
                default: prefix = false; break;
                }
            }
            string name = key.Substring(start).ToLower();
            KeyName fixedName;
            if (KeyNames.TryGet(name, out fixedName))
            {
                fixedName.ApplyTo(evt);
                return evt;
            }
            if (name.Length > 1)
                Debug.LogError(string.Format("Unable to find key name that matches '{0}'", name));
            evt.m_Character = Char.ToLower(name[0]);
            evt.m_KeyCode = (short)evt.m_Character;
            if (evt.m_Modifiers != 0)
                evt.m_Character = 0;
            return evt;
        }

        // Key events compare by key code and modifiers, pointer events by position and modifiers.
        public override int GetHashCode()
        {
            int hash = 1;
            if (isKey)
                hash = (ushort)m_KeyCode;
            if (isMouse)
                hash = m_MousePosition.GetHashCode();
            return (hash * 37) | m_Modifiers;
        }

        public override bool Equals(object obj)
        {
            if (obj == null)
                return false;
            if (ReferenceEquals(this, obj))
                return true;
            if (obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (type != other.type || m_Modifiers != other.m_Modifiers)
                return false;
            if (isKey)
                return m_KeyCode == other.m_KeyCode;
            if (isMouse)
                return m_MousePosition == other.m_MousePosition;
            return false;
        }

        public override string ToString()
        {
            if (isKey)
            {
                if (m_Character == 0)
                    return string.Format("Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}", type, modifiers,
                                         keyCode);
                return "Event:" + type + "   Character:" + (int)m_Character + "   Modifiers:" + modifiers +
                       "   KeyCode:" + keyCode;
            }
            if (isMouse)
                return string.Format("Event: {0}   Position: {1} Modifiers: {2}", type, m_MousePosition, modifiers);
            return "" + type;
        }

        // What a fixed key name sets: its key code, its character when it types one, and whether it is a
        // function key (set, cleared or left).
        struct KeyName
        {
            public short keyCode;
            public ushort character;
            public bool hasCharacter;
            public int functionKey; // 1 set, -1 clear, 0 leave

            public void ApplyTo(Event evt)
            {
                if (keyCode != 0)
                    evt.m_KeyCode = keyCode;
                if (hasCharacter)
                    evt.m_Character = character;
                if (functionKey > 0)
                    evt.m_Modifiers |= (int)EventModifiers.FunctionKey;
                else if (functionKey < 0)
                    evt.m_Modifiers &= ~(int)EventModifiers.FunctionKey;
            }
        }

        static class KeyNames
        {
            static System.Collections.Generic.Dictionary<string, KeyName> s_Names;

            static KeyName Key(KeyCode code, int character, int functionKey)
            {
                KeyName name = new KeyName();
                name.keyCode = (short)code;
                name.hasCharacter = character >= 0;
                name.character = (ushort)(character >= 0 ? character : 0);
                name.functionKey = functionKey;
                return name;
            }

            static System.Collections.Generic.Dictionary<string, KeyName> Build()
            {
                var names = new System.Collections.Generic.Dictionary<string, KeyName>();
                for (int i = 0; i <= 9; ++i)
                    names["[" + i + "]"] = Key(KeyCode.Keypad0 + i, '0' + i, 0);
                names["[.]"] = Key(KeyCode.KeypadPeriod, '.', 0);
                names["[/]"] = Key(KeyCode.KeypadDivide, '/', 0);
                names["[-]"] = Key(KeyCode.KeypadMinus, '-', 0);
                names["[+]"] = Key(KeyCode.KeypadPlus, '+', 0);
                names["[=]"] = Key(KeyCode.KeypadEquals, '=', 0);
                names["[equals]"] = Key(KeyCode.KeypadEquals, '=', 0);
                names["[enter]"] = Key(KeyCode.KeypadEnter, '\n', 0);
                names["up"] = Key(KeyCode.Up, -1, 1);
                names["down"] = Key(KeyCode.Down, -1, 1);
                names["left"] = Key(KeyCode.Left, -1, 1);
                names["right"] = Key(KeyCode.Right, -1, 1);
                names["insert"] = Key(KeyCode.Insert, -1, 1);
                names["home"] = Key(KeyCode.Home, -1, 1);
                names["end"] = Key(KeyCode.End, -1, 1);
                names["pgup"] = Key(KeyCode.PageUp, -1, 1);
                names["page up"] = Key(KeyCode.PageUp, -1, 1);
                names["pgdown"] = Key(KeyCode.PageDown, -1, 1);
                names["page down"] = Key(KeyCode.PageDown, -1, 1);
                names["backspace"] = Key(KeyCode.Backspace, -1, 1);
                names["delete"] = Key(KeyCode.Delete, -1, 1);
                names["tab"] = Key(KeyCode.Tab, -1, 0);
                for (int i = 1; i <= 15; ++i)
                    names["f" + i] = Key(KeyCode.F1 + (i - 1), -1, 1);
                names["escape"] = Key(KeyCode.Escape, -1, 0);
                names["return"] = Key(KeyCode.Return, '\n', -1);
                KeyName space = Key(KeyCode.None, ' ', -1);
                names["space"] = space;
                return names;
            }

            public static bool TryGet(string name, out KeyName key)
            {
                if (s_Names == null)
                    s_Names = Build();
                return s_Names.TryGetValue(name, out key);
            }
        }
    }
}
