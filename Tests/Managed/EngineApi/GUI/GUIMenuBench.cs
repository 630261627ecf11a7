using System;
using System.Reflection;
using TavikEngine;

// A menu frame for the GUI menu benchmark: one script's layout and repaint passes through the managed
// GUI, each drawing a box, two labels, twelve buttons and five toggles (20 controls) with styles of
// their own.
namespace TavikBench
{
    public static class GUIMenu
    {
        delegate void BeginPass(Event evt, int skinMode, int instanceID, bool useLayout);
        delegate void EndPass(bool useLayout, bool endWindows);

        static BeginPass s_Begin;
        static EndPass s_End;
        static Event s_Layout;
        static Event s_Repaint;
        static GUIStyle s_Box;
        static GUIStyle s_Label;
        static GUIStyle s_Button;
        static GUIStyle s_Toggle;
        static readonly string[] s_Buttons = new string[12];
        static readonly bool[] s_Toggles = new bool[5];
        static readonly string[] s_ToggleTexts = new string[5];
        static int s_Clicks;

        static GUIStyle Style(Font font, Texture2D background, int border, TextAnchor alignment)
        {
            GUIStyle style = new GUIStyle();
            style.font = font;
            style.normal.background = background;
            style.hover.background = background;
            style.normal.textColor = new Color(0.9f, 0.9f, 0.9f, 1);
            RectOffset edges = new RectOffset();
            edges.left = border;
            edges.right = border;
            edges.top = border;
            edges.bottom = border;
            style.border = edges;
            style.padding = edges;
            style.alignment = alignment;
            return style;
        }

        // The pass entry points the engine calls by name, and the styles; the font may be null.
        public static void Prepare(Font font)
        {
            const BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Static;
            s_Begin = (BeginPass)Delegate.CreateDelegate(typeof(BeginPass), typeof(GUIUtility).GetMethod("BeginGUI", flags));
            s_End = (EndPass)Delegate.CreateDelegate(typeof(EndPass), typeof(GUIUtility).GetMethod("EndGUI", flags));
            s_Layout = new Event();
            s_Layout.type = EventType.Layout;
            s_Repaint = new Event();
            s_Repaint.type = EventType.Repaint;
            Texture2D background = new Texture2D(16, 16);
            s_Box = Style(font, background, 6, TextAnchor.UpperCenter);
            s_Label = Style(font, null, 0, TextAnchor.UpperLeft);
            s_Button = Style(font, background, 6, TextAnchor.MiddleCenter);
            s_Toggle = Style(font, background, 4, TextAnchor.MiddleLeft);
            for (int i = 0; i < s_Buttons.Length; ++i)
                s_Buttons[i] = "Menu entry " + i;
            for (int i = 0; i < s_ToggleTexts.Length; ++i)
                s_ToggleTexts[i] = "Option " + i;
        }

        static void Controls()
        {
            GUI.Box(new Rect(10, 10, 300, 460), "Custom match", s_Box);
            GUI.Label(new Rect(20, 36, 280, 20), "Rocks per round", s_Label);
            for (int i = 0; i < s_Buttons.Length; ++i)
                if (GUI.Button(new Rect(20 + (i % 2) * 140, 60 + (i / 2) * 40, 130, 32), s_Buttons[i], s_Button))
                    ++s_Clicks;
            GUI.Label(new Rect(20, 300, 280, 20), "Options", s_Label);
            for (int i = 0; i < s_Toggles.Length; ++i)
                s_Toggles[i] = GUI.Toggle(new Rect(20, 324 + i * 28, 200, 24), s_Toggles[i], s_ToggleTexts[i], s_Toggle);
        }

        static void Pass(Event evt)
        {
            s_Begin(evt, 0, 1, false);
            Controls();
            s_End(false, false);
        }

        // One frame: the layout pass and the repaint pass.
        public static int Frame()
        {
            Pass(s_Layout);
            Pass(s_Repaint);
            return s_Clicks;
        }
    }
}
