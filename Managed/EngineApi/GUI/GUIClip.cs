namespace TavikEngine
{
    // The managed face of the engine's GUI clip stack: every operation forwards to it. The short Push
    // forms take the current event and its type at the moment of the call.
    public sealed partial class GUIClip
    {
        public static void Push(Rect screenRect)
        {
            Push(screenRect, new Vector2(0, 0));
        }

        public static void Push(Rect screenRect, Vector2 scrollOffset)
        {
            Event current = Event.current;
            Internal_Push(current, current.type, screenRect, scrollOffset, new Vector2(0, 0), false);
        }

        public static void Internal_Push(Event evt, EventType type, Rect screenRect, Vector2 scrollOffset,
                                         Vector2 renderOffset, bool resetOffset)
        {
            INTERNAL_CALL_Push(evt, type, ref screenRect, ref scrollOffset, ref renderOffset, resetOffset);
        }

        public static void Pop(Event evt, EventType type) { INTERNAL_CALL_Pop(evt, type); }

        public static Vector2 Unclip(Vector2 pos) { return INTERNAL_CALL_Unclip(ref pos); }
        public static Rect UnclipRect(Rect rect) { return INTERNAL_CALL_UnclipRect(ref rect); }
        public static Vector2 Clip(Vector2 absolutePos) { return INTERNAL_CALL_Clip(ref absolutePos); }
        public static Rect ClipRect(Rect absoluteRect) { return INTERNAL_CALL_ClipRect(ref absoluteRect); }

        public static void Reapply(Event evt, EventType type) { INTERNAL_CALL_Reapply(evt, type); }

        public static Matrix4x4 GetMatrix() { return INTERNAL_CALL_GetMatrix(); }
        public static void SetMatrix(Event evt, EventType type, Matrix4x4 m) { INTERNAL_CALL_SetMatrix(evt, type, ref m); }

        public static void SetGUIClipRect(Rect rect) { INTERNAL_CALL_SetGUIClipRect(ref rect); }

        public static void Begin(Event evt, EventType type) { INTERNAL_CALL_Begin(evt, type); }
        public static void End(EventType type) { INTERNAL_CALL_End(type); }
        public static void EndThroughException() { INTERNAL_CALL_EndThroughException(); }

        public static void SetAbsoluteGUIScroll(Vector2 scroll) { INTERNAL_CALL_SetAbsoluteGUIScroll(ref scroll); }
        public static void SetAbsoluteMousePosition(Vector2 pos) { INTERNAL_CALL_SetAbsoluteMousePosition(ref pos); }
        public static Vector2 GetAbsoluteMousePosition() { return INTERNAL_CALL_GetAbsoluteMousePosition(); }
    }
}
