using System;

namespace TavikEngine
{
    // Thrown by GUI code to leave the current OnGUI call early; the engine does not report it.
    public sealed class AbortGUIPassException : Exception
    {
    }

    // Frames each script's OnGUI call for one event: the engine calls BeginGUI before it and EndGUI
    // (or EndGUIFromException when it threw) after it.
    public partial class GUIUtility
    {
        static bool s_InsideGUIPass;
        static int s_SkinMode;
        static int s_ScriptInstanceID;

        internal static bool insideGUIPass { get { return s_InsideGUIPass; } }
        internal static int skinMode { get { return s_SkinMode; } }
        public static int scriptInstanceID { get { return s_ScriptInstanceID; } }

        static void BeginGUI(Event evt, int skinMode, int instanceID, bool useLayout)
        {
            s_InsideGUIPass = true;
            s_SkinMode = skinMode;
            s_ScriptInstanceID = instanceID;
            Event.current = evt;
        }

        static void EndGUI(bool useLayout, bool endWindows)
        {
            s_InsideGUIPass = false;
        }

        // True when the exception is the GUI's own way out of the call.
        static bool EndGUIFromException(Exception ex)
        {
            if (ex == null)
                return false;
            if (!(ex is AbortGUIPassException) && !(ex.InnerException is AbortGUIPassException))
                return false;
            s_InsideGUIPass = false;
            return true;
        }
    }
}
