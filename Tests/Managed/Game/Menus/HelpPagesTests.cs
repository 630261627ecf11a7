using System;
using TavikEngine;
using TavikTests;

namespace MenusTests
{
    public class HelpPagesTests
    {
        const int Began = 0;
        const int Moved = 1;
        const int Ended = 3;

        // A shown help screen of three pages under a parent that counts MenuClosed.
        static GUI_Help NewHelp()
        {
            MenuScene.Restart();
            GameObject parent = new GameObject("menu");
            parent.AddComponent(typeof(MenuTestParent));
            GameObject holder = new GameObject("help");
            holder.transform.parent = parent.transform;
            GUI_Help help = (GUI_Help)holder.AddComponent(typeof(GUI_Help));
            help.pages = MenuScene.Solids(MenuScene.Green, MenuScene.Blue, MenuScene.Green);
            help.backgroundTexture = ScriptFrames.Solid(MenuScene.Red);
            help.closeDownTexture = ScriptFrames.Solid(MenuScene.White);
            ScriptFrames.Frame(0.02f);
            return help;
        }

        static MenuTestParent Parent(GUI_Help help)
        {
            return (MenuTestParent)help.transform.parent.GetComponent(typeof(MenuTestParent));
        }

        static void Done(GameObject parent)
        {
            NativeTouches.Clear();
            TavikEngine.Object.DestroyImmediate(parent);
        }

        [Test]
        public void ASwipeOfMoreThanFiftyPixelsTurnsThePageWithinThePages()
        {
            // page, drag from x, to x; page after it
            object[,] cases = {
                { 0, 200f, 149f, 1 },
                { 1, 200f, 150f, 1 },
                { 1, 100f, 151f, 0 },
                { 2, 250f, 100f, 2 },
                { 0, 100f, 250f, 0 },
            };
            GUI_Help help = NewHelp();
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                help.page = (int)cases[i, 0];
                help.offset = -320f * help.page;
                float from = (float)cases[i, 1];
                float to = (float)cases[i, 2];
                MenuScene.Touch(Began, from, 300f);
                MenuScene.Touch(Moved, to, 300f);
                MenuScene.Touch(Ended, to, 300f);
                Assert.AreEqual(cases[i, 3], help.page, "case " + i);
                Assert.AreEqual(-320f * (int)cases[i, 0] + to - from, help.offset, "the strip follows, case " + i);
            }

            // Lifted outside the area: the page stays and the strip rests this frame, then eases back.
            help.page = 1;
            help.offset = -320f;
            MenuScene.Touch(Began, 200f, 300f);
            MenuScene.Touch(Moved, 100f, 300f);
            MenuScene.Touch(Ended, 100f, 200f);
            Assert.AreEqual(1, help.page, "no turn");
            MenuScene.Wait(3f);
            Assert.IsTrue(Math.Abs(help.offset + 320f) < 1f, "back at rest: " + help.offset);

            // A finger that slides into the area drags from the last recorded start: the strip jumps.
            float start = help.swipeStart;
            MenuScene.Touch(Began, 100f, 200f);
            MenuScene.Touch(Moved, 160f, 300f);
            Assert.AreEqual(160f - start, help.offset, "dragged from the old start");
            Done(help.transform.parent.gameObject);
        }

        [Test]
        public void TheCloseButtonFadesOutAndTellsTheParent()
        {
            GUI_Help help = NewHelp();
            GameObject parent = help.transform.parent.gameObject;
            MenuScene.RemoveOverlays(parent);
            MenuScene.Touch(Began, 100f, 30f);
            Assert.AreEqual(1, help.buttonState, "held");
            MenuScene.Touch(Ended, 100f, 100f);
            Assert.AreEqual(0, help.buttonState, "released elsewhere");
            Assert.AreEqual(0, MenuScene.Overlays(help.gameObject).Length, "nothing started");

            MenuScene.Tap(100f, 30f);
            Assert.AreEqual(3, help.buttonState, "closing");
            Assert.AreEqual("rise 1 fall 0 destroy True", MenuScene.OnlyOverlay(help.gameObject), "fade out");
            // A second release before the screen is gone closes a second time.
            MenuScene.Touch(Ended, 100f, 30f);
            Assert.AreEqual(3, help.buttonState, "closing again");
            Assert.AreEqual(2, MenuScene.Overlays(help.gameObject).Length, "a second fade");
            MenuScene.Wait(0.7f);
            MenuTestParent told = Parent(help);
            Assert.AreEqual(0, told.closedCount, "not yet");
            MenuScene.Wait(0.1f);
            Assert.AreEqual(1, told.closedCount, "told 0.9 s after the release");
            Assert.AreEqual("rise 0.1 fall 0.95 destroy False", MenuScene.OnlyOverlay(parent), "the parent fades in");
            MenuScene.Wait(0.1f);
            Assert.AreEqual(2, told.closedCount, "told twice");
            MenuScene.Wait(0.5f);
            Assert.IsTrue(help == null, "the fade destroyed the help screen");
            Done(parent);
        }

        [Test]
        public void TheScreenShowsBackgroundPagesAndTheHeldButton()
        {
            GUI_Help help = NewHelp();
            MenuScene.RemoveOverlays(help.gameObject);
            help.offset = -160.5f;
            MenuScene.Repaint();
            // pages 0 and 1 side by side over the top 429 rows; the background below; no held button
            int[,] points = { { 100, 10 }, { 200, 420 }, { 100, 440 }, { 300, 470 } };
            string[] expected = { "green", "blue", "red", "red" };
            for (int i = 0; i < expected.Length; ++i)
                Assert.AreEqual(expected[i], MenuScene.At(points[i, 0], points[i, 1]), "at " + points[i, 0] + ", " + points[i, 1]);

            help.buttonState = 1;
            help.pages = new Texture[0];
            MenuScene.Repaint();
            Assert.AreEqual("red", MenuScene.At(100, 10), "no pages: the background");
            Assert.AreEqual("white", MenuScene.At(100, 440), "held button");
            Done(help.transform.parent.gameObject);
        }
    }
}
