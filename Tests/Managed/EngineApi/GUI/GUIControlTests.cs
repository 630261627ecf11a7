using System;
using System.Collections.Generic;
using System.Reflection;
using TavikEngine;
using TavikTests;

namespace GUITests
{
    public class GUIControlTests
    {
        static GameObject s_Holder;
        static readonly Rect kRect = new Rect(10, 10, 100, 40);

        static void Probe(Action body)
        {
            if (s_Holder == null)
            {
                s_Holder = new GameObject("control probe");
                s_Holder.AddComponent(typeof(GUIProbe));
            }
            GUIProbe.body = body;
        }

        static void Done()
        {
            GUIProbe.body = null;
            NativeScene.DestroyGameObjectOf(s_Holder.transform);
            s_Holder = null;
            GUIUtility.hotControl = 0;
            NativeGUI.Queue((int)EventType.MouseMove, 0, 0);
            NativeGUI.SendQueuedEvents();
        }

        static void Send(EventType type, float x, float y)
        {
            NativeGUI.Queue((int)type, x, y);
            NativeGUI.SendQueuedEvents();
        }

        // Runs a press and a release through a button; "<clicks> <down type after> <up type after>".
        static string PressAndRelease(Vector2 down, Vector2 up)
        {
            int clicks = 0;
            string after = "";
            GUIStyle style = new GUIStyle();
            Probe(delegate {
                Event current = Event.current;
                EventType before = current.type;
                if (GUI.Button(kRect, "b", style))
                    ++clicks;
                if (before == EventType.MouseDown || before == EventType.MouseUp)
                    after += " " + current.type;
            });
            Send(EventType.MouseDown, down.x, down.y);
            Send(EventType.MouseDrag, up.x, up.y);
            Send(EventType.MouseUp, up.x, up.y);
            Done();
            return clicks + after;
        }

        [Test]
        public void AButtonClicksOnlyForAPressAndAReleaseInside()
        {
            Vector2 inside = new Vector2(20, 20);
            Vector2 outside = new Vector2(200, 200);
            Assert.AreEqual("1 Used Used", PressAndRelease(inside, inside), "inside, inside");
            Assert.AreEqual("0 Used Used", PressAndRelease(inside, outside), "press inside, release outside");
            Assert.AreEqual("0 MouseDown MouseUp", PressAndRelease(outside, inside), "press outside, release inside");
        }

        [Test]
        public void OfTwoButtonsOnOneRectTheFirstTakesThePress()
        {
            string clicks = "";
            GUIStyle style = new GUIStyle();
            Probe(delegate {
                if (GUI.Button(kRect, "first", style))
                    clicks += "first ";
                if (GUI.Button(kRect, "second", style))
                    clicks += "second ";
            });
            Send(EventType.MouseDown, 20, 20);
            Send(EventType.MouseUp, 20, 20);
            Done();
            Assert.AreEqual("first ", clicks);
        }

        [Test]
        public void AToggleChangesForTheReleaseEventAndSetsChanged()
        {
            bool value = false;
            List<string> seen = new List<string>();
            GUIStyle style = new GUIStyle();
            Probe(delegate {
                EventType type = Event.current.type;
                bool result = GUI.Toggle(kRect, value, "t", style);
                if (type == EventType.MouseDown || type == EventType.MouseUp || type == EventType.Repaint)
                    seen.Add(type + ":" + result + ":" + GUI.changed);
            });
            Send(EventType.MouseDown, 20, 20);
            Send(EventType.MouseUp, 20, 20);
            NativeGUI.Repaint();
            Done();
            Assert.AreEqual("MouseDown:False:False MouseUp:True:True Repaint:False:False", string.Join(" ", seen.ToArray()),
                            "the script did not store it, and the next pass starts unchanged");
        }

        [Test]
        public void ARepeatButtonIsTrueWhileHeldOverItAndOnTheReleaseInside()
        {
            List<string> seen = new List<string>();
            GUIStyle style = new GUIStyle();
            Probe(delegate {
                EventType type = Event.current.type;
                bool held = GUI.RepeatButton(kRect, "r", style);
                if (type != EventType.Layout)
                    seen.Add(type + ":" + held);
            });
            Send(EventType.MouseDown, 20, 20);
            NativeGUI.Repaint();
            Send(EventType.MouseDrag, 200, 200);
            Send(EventType.MouseUp, 20, 20);
            NativeGUI.Repaint();
            Done();
            Assert.AreEqual("MouseDown:False Repaint:True MouseDrag:False MouseUp:True Repaint:False",
                            string.Join(" ", seen.ToArray()));
        }

        [Test]
        public void WithTheGUIDisabledControlsDrawButNeverReact()
        {
            int clicks = 0;
            List<string> seen = new List<string>();
            GUIStyle style = new GUIStyle();
            Probe(delegate {
                GUI.enabled = false;
                EventType type = Event.current.type;
                if (GUI.Button(kRect, "b", style))
                    ++clicks;
                bool toggled = GUI.Toggle(new Rect(10, 60, 100, 40), false, "t", style);
                if (type != EventType.Layout)
                    seen.Add(type + ":" + Event.current.type + ":" + toggled + ":" + GUIUtility.hotControl);
            });
            Send(EventType.MouseDown, 20, 20);
            Send(EventType.MouseUp, 20, 20);
            Send(EventType.MouseDown, 20, 70);
            Send(EventType.MouseUp, 20, 70);
            NativeGUI.Repaint();
            Done();
            Assert.AreEqual(0, clicks);
            Assert.AreEqual("Ignore:Ignore:False:0 Ignore:Ignore:False:0 Ignore:Ignore:False:0 Ignore:Ignore:False:0 " +
                            "Repaint:Repaint:False:0", string.Join(" ", seen.ToArray()),
                            "input reads as ignored; the repaint still reaches the controls");
        }

        [Test]
        public void ControlsOutsideAPassFail()
        {
            GUIStyle style = new GUIStyle();
            Assert.Throws<ArgumentException>(delegate { GUI.Label(kRect, "l", style); });
            Assert.Throws<ArgumentException>(delegate { GUI.Button(kRect, "b", style); });
            Assert.Throws<ArgumentException>(delegate { GUI.Label(kRect, "l"); });
        }

        // The data folder of Data/BuiltinSkin.json, whose built-in resource file holds the skin.
        static void OpenBuiltinResources()
        {
            ScriptFrames.OpenBuiltinSkin();
        }

        [Test]
        public void ANullSkinSelectsTheBuiltinOneAndStillFiresTheChange()
        {
            OpenBuiltinResources();
            FieldInfo hook = typeof(GUI).GetField("skinChanged", BindingFlags.NonPublic | BindingFlags.Static);
            int fired = 0;
            GUISkin mine = GUISkinTests.FullSkin();
            string seen = null;
            GUI.SkinChanged count = delegate { ++fired; };
            Probe(delegate {
                if (Event.current.type != EventType.Repaint)
                    return;
                hook.SetValue(null, count);
                GUI.skin = mine;
                bool mineCurrent = GUI.skin == mine && (GUIStyle)"label" == mine.label;
                GUI.skin = null;
                GUISkin builtin = GUI.skin;
                seen = mineCurrent + " " + builtin.name + " " + (builtin == GUIUtility.BuiltinSkin()) + " " +
                       ((GUIStyle)"button" == builtin.button) + " " + (builtin.button.normal.background != null) +
                       " " + fired;
                hook.SetValue(null, null);
            });
            NativeGUI.Repaint();
            Done();
            Assert.AreEqual("True GameSkin True True True 2", seen);
        }

        [Test]
        public void ASecondScriptStartsWhiteAndEnabled()
        {
            string seen = "";
            Probe(delegate {
                if (Event.current.type != EventType.Repaint)
                    return;
                seen += GUI.color + "/" + GUI.enabled + " ";
                GUI.color = new Color(1, 0, 0, 0.5f);
                GUI.enabled = false;
                GUI.changed = true;
            });
            s_Holder.AddComponent(typeof(GUIProbe));
            NativeGUI.Repaint();
            NativeGUI.Repaint();
            Done();
            string white = new Color(1, 1, 1, 1) + "/True ";
            Assert.AreEqual(white + white + white + white, seen, "two scripts, two repaints");
        }
    }
}
