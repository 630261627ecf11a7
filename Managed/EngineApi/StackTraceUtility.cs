using System;
using System.Collections;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace TavikEngine
{
    // Builds the log text of stack traces and exceptions: one line per frame,
    // "Namespace.Type:Method(Parameter, Parameter) (at file:line)", file paths relative to the
    // project folder, runs of the runtime's own frames folded to their last frame.
    public class StackTraceUtility
    {
        static string projectFolder = "";

        // Frames of these prefixes belong to the runtime's reflection and invocation machinery.
        static readonly string[] RuntimeFramePrefixes = {
            "System.Reflection.", "System.RuntimeType:", "System.RuntimeMethodHandle:",
            "System.Delegate:", "System.MulticastDelegate:", "System.Runtime.",
        };
        // Trace lines that say nothing about the script.
        const string InnerTraceEnd = "--- End of inner";
        static readonly string[] DroppedMarkers = {
            "(wrapper managed-to-native)", "(wrapper runtime-invoke)", "(wrapper delegate-invoke)",
        };
        // The host's own ways into script code end a trace.
        const string InvokeTail = "TavikEngine.SetupCoroutine:Invoke";
        const string ReflectionTail = "System.Reflection.";
        // Window functions are called by the GUI's window pass, which the host enters through the end of the
        // GUI call: from that frame down to the window function, in both the frame list's form and the
        // runtime's trace text, the frames are the engine's.
        static readonly string[] WindowPassTails = { "TavikEngine.GUIUtility:EndGUI(", "TavikEngine.GUIUtility.EndGUI (" };
        const string EngineFramePrefix = "TavikEngine.";

        public static void SetProjectFolder(string folder)
        {
            projectFolder = folder;
            if (folder.Length > 0)
                projectFolder += "/";
        }

        public static string ExtractStackTrace()
        {
            return FormatStackFrames(new StackTrace(1, true)).ToString();
        }

        public static string ExtractStringFromException(object exception)
        {
            Exception ex = exception as Exception;
            if (ex == null)
                return "";
            Exception e = ex.InnerException != null ? ex.InnerException : ex;
            string stackTrace = e.StackTrace != null ? e.StackTrace : "";
            string message = e.Message != null ? e.Message : "";
            StringBuilder text = new StringBuilder(stackTrace.Length + message.Length + 100);
            text.Append(e.GetType().Name);
            if (message.Trim().Length != 0)
            {
                text.Append(": ");
                text.Append(message);
            }
            text.Append("\n");
            if (message.IndexOf('\n') >= 0)
                text.Append("\n");

            // Built in one buffer: a deep chain of inner exceptions costs its length, not its square.
            StringBuilder trace = new StringBuilder();
            for (Exception each = ex; each != null; each = each.InnerException)
            {
                string eachTrace = each.StackTrace != null ? each.StackTrace : "";
                // Each trace's last frame has no line break of its own.
                if (trace.Length != 0)
                    trace.Append("\n");
                trace.Append(eachTrace);
            }
            text.Append(ReformatTraceText(trace.ToString()).ToString());
            text.Append(FormatStackFrames(new StackTrace(1, true)).ToString());
            return text.ToString();
        }

        internal static StringBuilder FormatStackFrames(StackTrace stackTrace)
        {
            ArrayList lines = new ArrayList();
            StringBuilder line = new StringBuilder(255);
            for (int i = 0; i < stackTrace.FrameCount; ++i)
            {
                StackFrame frame = stackTrace.GetFrame(i);
                line.Length = 0;
                MethodBase method = frame.GetMethod();
                if (method == null)
                    continue;
                Type type = method.DeclaringType;
                if (type == null)
                    continue;
                if (!string.IsNullOrEmpty(type.Namespace))
                {
                    line.Append(type.Namespace);
                    line.Append(".");
                }
                line.Append(type.Name);
                line.Append(":");
                line.Append(method.Name);
                line.Append("(");
                ParameterInfo[] parameters = method.GetParameters();
                for (int p = 0; p < parameters.Length; ++p)
                {
                    if (p != 0)
                        line.Append(", ");
                    line.Append(parameters[p].ParameterType.Name);
                }
                line.Append(")");
                string file = frame.GetFileName();
                if (file != null)
                {
                    line.Append(" (at ");
                    if (projectFolder.Length != 0 && file.StartsWith(projectFolder))
                        file = file.Substring(projectFolder.Length);
                    line.Append(file);
                    line.Append(":");
                    line.Append(frame.GetFileLineNumber().ToString());
                    line.Append(")");
                }
                lines.Add(line.ToString());
            }
            return TrimFrameList(lines);
        }

        // Turns the runtime's trace text ("  at Type.Method () [0x0001] in /path/File.cs:12") into
        // log lines ("Type.Method () (at File.cs:12)").
        internal static StringBuilder ReformatTraceText(string text)
        {
            ArrayList lines = new ArrayList();
            foreach (string piece in text.Split('\n'))
            {
                if (piece.Length == 0 || piece[0] == '\n')
                    continue;
                string t = piece.Trim();
                if (t.StartsWith(InnerTraceEnd) || ContainsAny(t, DroppedMarkers))
                    continue;
                if (t.StartsWith("at "))
                    t = t.Substring(3);
                int opener = t.IndexOf(" [0x");
                int closer = t.IndexOf("]");
                if (opener != -1 && closer > opener)
                    t = t.Remove(opener, closer - opener + 1);
                if (projectFolder.Length != 0)
                    t = t.Replace(projectFolder, "");
                int location = t.LastIndexOf(" in ");
                if (location != -1)
                {
                    string place = t.Substring(location + 4);
                    t = t.Substring(0, location);
                    // Frames without symbols name their image's identity, not a file.
                    if (!place.StartsWith("<"))
                        t = t + " (at " + place + ")";
                }
                lines.Add(t);
            }
            return TrimFrameList(lines);
        }

        internal static StringBuilder TrimFrameList(ArrayList lines)
        {
            if (lines.Count != 0 && ((string)lines[lines.Count - 1]).StartsWith(InvokeTail))
            {
                lines.RemoveAt(lines.Count - 1);
                while (lines.Count != 0 && ((string)lines[lines.Count - 1]).StartsWith(ReflectionTail))
                    lines.RemoveAt(lines.Count - 1);
            }
            else if (lines.Count != 0 && StartsWithAny((string)lines[lines.Count - 1], WindowPassTails))
            {
                lines.RemoveAt(lines.Count - 1);
                while (lines.Count != 0 && ((string)lines[lines.Count - 1]).StartsWith(EngineFramePrefix))
                    lines.RemoveAt(lines.Count - 1);
            }
            StringBuilder text = new StringBuilder(lines.Count * 100);
            for (int i = 0; i < lines.Count; ++i)
            {
                // A run of runtime frames keeps only its last frame.
                if (i + 1 < lines.Count && IsRuntimeFrame(lines[i]) && IsRuntimeFrame(lines[i + 1]))
                    continue;
                text.Append((string)lines[i]);
                text.Append("\n");
            }
            return text;
        }

        internal static bool IsRuntimeFrame(object line)
        {
            string text = line as string;
            return text != null && StartsWithAny(text, RuntimeFramePrefixes);
        }

        static bool StartsWithAny(string text, string[] prefixes)
        {
            foreach (string prefix in prefixes)
            {
                if (text.StartsWith(prefix))
                    return true;
            }
            return false;
        }

        static bool ContainsAny(string text, string[] markers)
        {
            foreach (string marker in markers)
            {
                if (text.IndexOf(marker) != -1)
                    return true;
            }
            return false;
        }
    }
}
