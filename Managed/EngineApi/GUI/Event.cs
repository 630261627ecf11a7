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

        ~Event()
        {
            if (m_CommandName != IntPtr.Zero)
                Internal_FreeCommandName(m_CommandName);
        }

        // The event being handed to the scripts' OnGUI.
        public static Event current
        {
            get { return s_Current; }
            set { s_Current = value; }
        }

        public EventType type
        {
            get { return m_Type; }
            set { m_Type = value; }
        }

        public EventType rawType { get { return m_Type; } }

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

        public int button
        {
            get { return m_Button; }
            set { m_Button = value; }
        }

        public int clickCount
        {
            get { return m_ClickCount; }
            set { m_ClickCount = value; }
        }

        public string commandName { get { return ConvertCStringToString(m_CommandName); } }

        // A control took the event: every later reader sees it as used.
        public void Use()
        {
            m_Type = EventType.Used;
        }
    }
}
