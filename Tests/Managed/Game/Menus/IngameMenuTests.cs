using System;
using TavikEngine;
using TavikTests;

namespace MenusTests
{
    public class IngameMenuTests
    {
        const int Began = 0;
        const int Moved = 1;
        const int Ended = 3;

        // A shown in-game menu under a display that counts MenuClosed.
        static GUIIngameMenu NewMenu()
        {
            MenuScene.Restart();
            NativeLog.TakeReports();
            CameraSelector.touchInputBlocked = false;
            GameObject display = new GameObject("display");
            display.AddComponent(typeof(MenuTestParent));
            GameObject holder = new GameObject("in-game menu");
            holder.transform.parent = display.transform;
            GUIIngameMenu menu = (GUIIngameMenu)holder.AddComponent(typeof(GUIIngameMenu));
            menu.backgroundTexture = ScriptFrames.Solid(MenuScene.Red);
            menu.buttonHighlight = ScriptFrames.Solid(MenuScene.White);
            ScriptFrames.Frame(0.02f);
            return menu;
        }

        // A frame in which the finger is seen by the menu's GUI pass (the touch tests and highlights), then
        // the next frame's Update, which starts what was chosen.
        static void Finger(int phase, float x, float y)
        {
            NativeTouches.Clear();
            NativeTouches.Set(0, phase, x, y);
            MenuScene.Repaint();
            ScriptFrames.Frame(0.1f);
        }

        static void Tap(float x, float y)
        {
            Finger(Began, x, y);
            Finger(Ended, x, y);
        }

        static void Done(GameObject display)
        {
            NativeTouches.Clear();
            if (display != null)
                TavikEngine.Object.DestroyImmediate(display);
        }

        [Test]
        public void AFingerLightsItsButtonAndActsOnlyWhenLiftedInside()
        {
            GUIIngameMenu menu = NewMenu();
            MenuScene.RemoveOverlays(menu.gameObject);
            // finger position; GUI points lit (white) and unlit (red)
            object[,] cases = {
                { 100f, 330f, 100, 140, 100, 200 },
                { 100f, 260f, 100, 200, 100, 340 },
                { 100f, 130f, 100, 340, 100, 140 },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                Finger(Moved, (float)cases[i, 0], (float)cases[i, 1]);
                MenuScene.Repaint();
                Assert.AreEqual("white", MenuScene.At((int)cases[i, 2], (int)cases[i, 3]), "lit, case " + i);
                Assert.AreEqual("red", MenuScene.At((int)cases[i, 4], (int)cases[i, 5]), "unlit, case " + i);
                Assert.AreEqual(0, menu.state, "resting does not act");
            }
            Finger(Began, 100f, 130f);
            Finger(Ended, 100f, 200f);
            Assert.AreEqual(0, menu.state, "lifted outside");
            Assert.AreEqual(0, MenuScene.Overlays(menu.gameObject).Length, "nothing started");
            Done(menu.transform.parent.gameObject);
        }

        [Test]
        public void ResumeHandsTheScreenBackToTheDisplay()
        {
            GUIIngameMenu menu = NewMenu();
            GameObject display = menu.transform.parent.gameObject;
            MenuScene.RemoveOverlays(menu.gameObject);
            CameraSelector.touchInputBlocked = true;
            Tap(100f, 330f);
            Assert.AreEqual(-1, menu.state, "busy");
            Assert.AreEqual("rise 0.95 fall 0 destroy True", MenuScene.OnlyOverlay(menu.gameObject), "menu fades out");
            Assert.AreEqual("rise 1 fall 0.95 destroy False", MenuScene.OnlyOverlay(display), "display fades in");
            MenuTestParent told = (MenuTestParent)display.GetComponent(typeof(MenuTestParent));
            // A second finger goes down low on the screen while the menu fades out, and stays.
            MenuScene.Wait(0.4f);
            NativeTouches.Set(1, Began, 300f, 50f);
            ScriptFrames.Frame(0.1f);
            NativeTouches.Set(1, Moved, 310f, 50f);
            for (int frame = 0; frame < 3; ++frame)
                ScriptFrames.Frame(0.1f);
            Assert.AreEqual(0, told.closedCount, "not yet");
            Assert.IsTrue(CameraSelector.touchInputBlocked, "the match takes no touches while the menu fades");
            Assert.AreEqual(0, MatchTouches.Current().Length, "nothing while the menu fades");
            for (int frame = 0; frame < 3; ++frame)
                ScriptFrames.Frame(0.1f);
            Assert.AreEqual(1, told.closedCount, "the display is told");
            Assert.IsTrue(menu == null, "the menu is gone");
            Assert.IsFalse(CameraSelector.touchInputBlocked, "touch block cleared with the menu");
            NativeTouches.Set(1, Ended, 310f, 50f);
            NativeTouches.Set(2, Began, 200f, 50f);
            iPhoneTouch[] matchTouches = MatchTouches.Current();
            Assert.AreEqual(1, matchTouches.Length, "the finger from the menu is still the menu's");
            Assert.AreEqual(2, matchTouches[0].fingerId, "a finger put down once the menu has gone is the match's");
            Done(display);
        }

        [Test]
        public void LeaveLoadsTheTitleLevel()
        {
            GUIIngameMenu menu = NewMenu();
            MenuScene.RemoveOverlays(menu.gameObject);
            CameraSelector.touchInputBlocked = true;
            Tap(100f, 130f);
            Assert.AreEqual("rise 0.95 fall 0 destroy True", MenuScene.OnlyOverlay(menu.gameObject), "fade out");
            MenuScene.Wait(0.8f);
            Assert.AreEqual("", MenuScene.LevelsRequested(), "not before a second");
            MenuScene.Wait(0.3f);
            Assert.AreEqual(GameControlScript.ExitLevelName, MenuScene.LevelsRequested(), "the title level");
            Assert.IsTrue(CameraSelector.touchInputBlocked, "the match takes no touches until the level goes");
            Done(menu.transform.parent.gameObject);
        }

        [Test]
        public void HelpKeepsTheMenuBusyUntilTheHelpScreenCloses()
        {
            GUIIngameMenu menu = NewMenu();
            MenuScene.RemoveOverlays(menu.gameObject);
            GameObject prefab = new GameObject("help prefab");
            prefab.active = false;
            GUI_Help pages = (GUI_Help)prefab.AddComponent(typeof(GUI_Help));
            pages.pages = MenuScene.Solids(MenuScene.Green);
            pages.backgroundTexture = ScriptFrames.Solid(MenuScene.Blue);
            pages.closeDownTexture = ScriptFrames.Solid(MenuScene.White);
            menu.helpPrefab = prefab;
            // Set by the display that opened the menu.
            CameraSelector.touchInputBlocked = true;

            Tap(100f, 260f);
            Assert.AreEqual(-1, menu.state, "busy");
            Assert.IsTrue(CameraSelector.touchInputBlocked, "the help is still the menu's: touches stay blocked");
            Assert.AreEqual(1, menu.transform.childCount, "a copy under the menu");
            GUI_Help help = (GUI_Help)menu.transform.GetChild(0).GetComponent(typeof(GUI_Help));
            Assert.IsFalse(help.gameObject.active, "hidden");
            Assert.AreEqual("rise 0.95 fall 0 destroy False", MenuScene.OnlyOverlay(menu.gameObject), "fade out");
            MenuScene.Wait(1.1f);
            Assert.IsTrue(help.gameObject.active, "shown after the fade");

            // The help screen closes; a tap on leave meanwhile is ignored by the busy menu.
            Tap(100f, 30f);
            Tap(100f, 130f);
            Assert.AreEqual(-1, menu.state, "still busy");
            MenuScene.Wait(0.95f);
            Assert.AreEqual(0, menu.state, "the closed help screen frees the menu");
            Assert.IsTrue(CameraSelector.touchInputBlocked, "back on the menu");
            MenuScene.Wait(0.5f);
            Assert.IsTrue(help == null, "the help screen is gone");
            Assert.AreEqual("", MenuScene.LevelsRequested(), "leave was not chosen");

            Tap(100f, 130f);
            Assert.AreEqual(-1, menu.state, "taps are answered again");
            Assert.IsTrue(CameraSelector.touchInputBlocked, "leaving keeps the touches blocked with the level");
            MenuScene.Wait(1.1f);
            Assert.AreEqual(GameControlScript.ExitLevelName, MenuScene.LevelsRequested(), "leave");
            TavikEngine.Object.DestroyImmediate(prefab);
            Done(menu.transform.parent.gameObject);
        }
    }
}
