namespace TavikEngine
{
    // Script log lines into the engine's log (log, warning, error), and two debugging hooks that do
    // nothing in the player.
    public partial class Debug
    {
        const int LogLevel = 0;
        const int WarningLevel = 1;
        const int ErrorLevel = 2;

        public static void Log(object message)
        {
            Internal_Log(LogLevel, message != null ? message.ToString() : "Null", null);
        }

        public static void Log(object message, Object context)
        {
            Internal_Log(LogLevel, message != null ? message.ToString() : "Null", context);
        }

        public static void LogWarning(object message) { LogWarning(message, null); }

        // A null message throws before anything is logged.
        public static void LogWarning(object message, Object context)
        {
            Internal_Log(WarningLevel, message.ToString(), context);
        }

        public static void LogError(object message) { LogError(message, null); }

        // A null message throws before anything is logged.
        public static void LogError(object message, Object context)
        {
            Internal_Log(ErrorLevel, message.ToString(), context);
        }

        public static void DrawLine(Vector3 start, Vector3 end, Color color)
        {
            INTERNAL_CALL_DrawLine(ref start, ref end, ref color);
        }

        public static void DrawLine(Vector3 start, Vector3 end) { DrawLine(start, end, Color.white); }

        public static void DrawRay(Vector3 start, Vector3 dir, Color color) { DrawLine(start, start + dir, color); }

        public static void DrawRay(Vector3 start, Vector3 dir) { DrawRay(start, dir, Color.white); }

        public static void Break() { INTERNAL_CALL_Break(); }

        private static void Internal_Log(int level, string msg, Object obj) { INTERNAL_CALL_Internal_Log(level, msg, obj); }
    }
}
