using System;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace GUITests
{
    public class GUISkinTests
    {
        static readonly string[] kBuiltinFields = {
            "m_Box", "m_Button", "m_Toggle", "m_Label", "m_TextField", "m_TextArea", "m_Window", "m_HorizontalSlider",
            "m_HorizontalSliderThumb", "m_VerticalSlider", "m_VerticalSliderThumb", "m_HorizontalScrollbar",
            "m_HorizontalScrollbarThumb", "m_HorizontalScrollbarLeftButton", "m_HorizontalScrollbarRightButton",
            "m_VerticalScrollbar", "m_VerticalScrollbarThumb", "m_VerticalScrollbarUpButton",
            "m_VerticalScrollbarDownButton", "m_ScrollView" };

        static void SetField(GUISkin skin, string name, object value)
        {
            typeof(GUISkin).GetField(name, BindingFlags.NonPublic | BindingFlags.Instance).SetValue(skin, value);
        }

        static GUIStyle Named(string name)
        {
            GUIStyle style = new GUIStyle();
            style.name = name;
            return style;
        }

        // A skin with every built-in style filled, as stored skins are.
        public static GUISkin FullSkin()
        {
            GUISkin skin = new GUISkin();
            skin.name = "test skin";
            foreach (string field in kBuiltinFields)
                SetField(skin, field, new GUIStyle());
            return skin;
        }

        [Test]
        public void BuiltinNamesMatchInAnyCase()
        {
            GUISkin skin = FullSkin();
            string[,] cases = { { "button", "button" }, { "BUTTON", "button" }, { "TextField", "textField" },
                                { "horizontalScrollbarLeftButton", "horizontalScrollbarLeftButton" },
                                { "ScrollView", "scrollView" } };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                GUIStyle expected = (GUIStyle)typeof(GUISkin).GetProperty(cases[i, 1]).GetValue(skin, null);
                Assert.AreSame(expected, skin.FindStyle(cases[i, 0]), cases[i, 0]);
                Assert.AreEqual(cases[i, 1].ToLower(), expected.name, "the style carries its lower-case name");
            }
        }

        [Test]
        public void OfTwoCustomStylesWithOneNameTheLaterWinsAndNullsAreSkipped()
        {
            GUISkin skin = FullSkin();
            GUIStyle first = Named("Extra");
            GUIStyle second = Named("EXTRA");
            GUIStyle button = Named("Button");
            SetField(skin, "m_CustomStyles", new GUIStyle[] { first, null, new GUIStyle(), second, button });
            skin.Apply();
            Assert.AreSame(second, skin.FindStyle("extra"));
            Assert.AreSame(second, skin.FindStyle("Extra"));
            Assert.AreSame(button, skin.FindStyle("button"), "a custom style takes a built-in name's place");
            Assert.AreNotEqual(button, skin.button, "the built-in property keeps its own style");
        }

        [Test]
        public void SettingAStylePropertyRebuildsTheTable()
        {
            GUISkin skin = FullSkin();
            Assert.IsNotNull(skin.FindStyle("box"), "the table is built on the first lookup");
            GUIStyle extra = Named("extra");
            SetField(skin, "m_CustomStyles", new GUIStyle[] { extra });
            Assert.IsNull(skin.FindStyle("extra"), "not yet in the table");
            GUIStyle label = new GUIStyle();
            skin.label = label;
            Assert.AreSame(extra, skin.FindStyle("extra"));
            Assert.AreSame(label, skin.FindStyle("label"));
        }

        [Test]
        public void AMissingNameWarnsOnEachCallAndGivesOneRedErrorStyle()
        {
            GUISkin skin = FullSkin();
            Event repaint = new Event();
            repaint.type = EventType.Repaint;
            Event.current = repaint;
            NativeLog.TakeReports();
            GUIStyle one = skin.GetStyle("nothing");
            GUIStyle two = skin.GetStyle("nothing");
            string reports = NativeLog.TakeReports();
            Assert.AreSame(one, two);
            Assert.AreEqual(new Color(1, 0, 0, 1), one.normal.textColor);
            Assert.IsTrue(one.stretchHeight, "the error style stretches");
            string warning = "Unable to find style 'nothing' in skin 'test skin' Repaint";
            int first = reports.IndexOf(warning);
            Assert.IsTrue(first >= 0 && reports.IndexOf(warning, first + 1) > first, reports);
            Assert.IsNull(skin.FindStyle("nothing"), "FindStyle gives null without a warning");
            Assert.AreEqual("", NativeLog.TakeReports());
        }

        [Test]
        public void CursorFlashSpeedReadsTheStoredValueOrThePlatforms()
        {
            GUISettings settings = new GUISkin().settings;
            Assert.AreEqual(0f, settings.cursorFlashSpeed, "the platform's steady cursor by default");
            settings.cursorFlashSpeed = 0.5f;
            Assert.AreEqual(0.5f, settings.cursorFlashSpeed);
            settings.cursorFlashSpeed = -2f;
            Assert.AreEqual(0f, settings.cursorFlashSpeed);
            settings.cursorFlashSpeed = float.NaN;
            Assert.AreEqual(0f, settings.cursorFlashSpeed);
            Assert.AreEqual(new Color(0.5f, 0.5f, 1, 1), settings.selectionColor);
        }

        [Test]
        public void MakeCurrentMakesTheSkinCurrentForStyleNames()
        {
            GUISkin skin = FullSkin();
            skin.MakeCurrent();
            GUIStyle converted = "Toggle";
            Assert.AreSame(skin.toggle, converted);
        }
    }
}
