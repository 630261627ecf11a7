using System;
using System.Collections;
using System.Globalization;
using System.IO;
using System.Text;

namespace TavikEngine
{
    // The platform a player runs on.
    public enum RuntimePlatform
    {
        PhonePlayer = 8,
    }

    // The player as a whole: quitting, level loads, questions about the build and the player,
    // screenshots, and the calls into a hosting page (this player only logs them).
    public sealed partial class Application
    {
        public static void Quit() { INTERNAL_CALL_Quit(); }

        public static void CancelQuit() { INTERNAL_CALL_CancelQuit(); }

        public static void GarbageCollectUnusedAssets() { INTERNAL_CALL_GarbageCollectUnusedAssets(); }

        // The load is performed at the start of the next frame; until then the old level stays.
        public static void LoadLevel(int index) { INTERNAL_CALL_LoadLevel(index); }

        public static void LoadLevel(string name) { LoadLevelName(name, false); }

        public static void LoadLevelAdditive(int index) { INTERNAL_CALL_LoadLevelAdditive(index); }

        public static void LoadLevelAdditive(string name) { LoadLevelName(name, true); }

        private static void LoadLevelName(string name, bool additive) { INTERNAL_CALL_LoadLevelName(name, additive); }

        public static void PreloadLevel(int index) { INTERNAL_CALL_PreloadLevel(index); }

        public static void PreloadLevel(string name) { PreloadLevelName(name); }

        private static void PreloadLevelName(string name) { INTERNAL_CALL_PreloadLevelName(name); }

        public static float GetStreamProgressForLevel(int levelIndex)
        {
            return INTERNAL_CALL_GetStreamProgressForLevel(levelIndex);
        }

        public static float GetStreamProgressForLevel(string levelName)
        {
            return GetStreamProgressForLevelByName(levelName);
        }

        public static float GetStreamProgressForLevelByName(string levelName)
        {
            return INTERNAL_CALL_GetStreamProgressForLevelByName(levelName);
        }

        public static bool CanStreamedLevelBeLoaded(int levelIndex)
        {
            return INTERNAL_CALL_CanStreamedLevelBeLoaded(levelIndex);
        }

        public static bool CanStreamedLevelBeLoaded(string levelName) { return CanStreamedLevelBeLoadedByName(levelName); }

        public static bool CanStreamedLevelBeLoadedByName(string levelName)
        {
            return INTERNAL_CALL_CanStreamedLevelBeLoadedByName(levelName);
        }

        public static bool isEditor { get { return !isPlayer; } }

        public static void DontDestroyOnLoad(Object mono) { INTERNAL_CALL_DontDestroyOnLoad(mono); }

        // A relative name is taken under the current directory.
        public static void CaptureScreenshot(string filename) { Internal_CaptureScreenshot(Path.GetFullPath(filename)); }

        private static void Internal_CaptureScreenshot(string filename)
        {
            INTERNAL_CALL_Internal_CaptureScreenshot(filename);
        }

        public static string absoluteUrl { get { return absoluteURL; } }

        // Calls a function of the hosting page: "name(arg,arg);" with the arguments as script values.
        public static void ExternalCall(string functionName, params object[] args)
        {
            StringBuilder call = new StringBuilder(functionName);
            call.Append('(');
            for (int i = 0; i < args.Length; ++i)
            {
                if (i > 0)
                    call.Append(ArgumentSeparator);
                call.Append(ObjectToScriptValue(args[i]));
            }
            call.Append(')');
            call.Append(';');
            Internal_ExternalCall(call.ToString());
        }

        // Runs a script text in the hosting page, ended by a ";" when it lacks one.
        public static void ExternalEval(string script)
        {
            if (script.Length > 0 && script[script.Length - 1] != ';')
                script += ';';
            Internal_ExternalCall(script);
        }

        private static void Internal_ExternalCall(string script) { INTERNAL_CALL_Internal_ExternalCall(script); }

        public static int GetBuildTavikVersion() { return INTERNAL_CALL_GetBuildTavikVersion(); }

        public static int GetNumericTavikVersion(string version) { return INTERNAL_CALL_GetNumericTavikVersion(version); }

        public static void OpenURL(string url) { INTERNAL_CALL_OpenURL(url); }

        // A fault trigger: the player refuses it with a log line.
        public static void CommitSuicide(int mode) { INTERNAL_CALL_CommitSuicide(mode); }

        const string ArgumentSeparator = ",";
        const string NullLiteral = "null";
        const string Quote = "\"";
        const string EscapedQuote = "\\\"";
        const string ListOpening = "[";
        const string ListSeparator = ",";
        const string ListClosing = "]";

        // Value types whose own text is already a literal of the page's script language.
        static readonly Type[] LiteralTypes = { typeof(int), typeof(short), typeof(long), typeof(uint), typeof(byte) };

        // One argument as a literal of the page's script language.
        private static string ObjectToScriptValue(object value)
        {
            if (value == null)
                return NullLiteral;
            string text = value as string;
            if (text != null)
                return Quote + text.Replace(Quote, EscapedQuote) + Quote;
            Type type = value.GetType();
            if (Array.IndexOf(LiteralTypes, type) >= 0)
                return value.ToString();
            if (type == typeof(float))
                return ((float)value).ToString(CultureInfo.InvariantCulture.NumberFormat);
            if (type == typeof(double))
                return ((double)value).ToString(CultureInfo.InvariantCulture.NumberFormat);
            if (type == typeof(char))
                return (char)value == '"' ? Quote + EscapedQuote + Quote : Quote + value + Quote;
            if (value is ICollection)
            {
                // A collection that is no list cannot be written as one: the cast throws.
                IList list = (IList)value;
                StringBuilder literal = new StringBuilder(ListOpening);
                for (int i = 0; i < list.Count; ++i)
                {
                    if (i > 0)
                        literal.Append(ListSeparator);
                    literal.Append(ObjectToScriptValue(list[i]));
                }
                literal.Append(ListClosing);
                return literal.ToString();
            }
            return ObjectToScriptValue(value.ToString());
        }
    }
}
