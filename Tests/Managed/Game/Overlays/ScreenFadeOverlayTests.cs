using System;
using TavikEngine;
using TavikTests;

namespace OverlayTests
{
    public class ScreenFadeOverlayTests
    {
        // Added by class name as the game's screens add it; the fields set before its first frame.
        static ScreenFadeOverlay Add(GameObject holder, float startLevel, float peakLevel, float endLevel, float rise,
                                     float hold, float fall)
        {
            ScreenFadeOverlay overlay = (ScreenFadeOverlay)holder.AddComponent("ScreenFadeOverlay");
            overlay.startLevel = startLevel;
            overlay.peakLevel = peakLevel;
            overlay.endLevel = endLevel;
            overlay.riseTime = rise;
            overlay.holdTime = hold;
            overlay.fallTime = fall;
            return overlay;
        }

        // The level after each frame (0 for a frozen frame's length), and "gone" once the overlay has removed itself.
        static string Timeline(ScreenFadeOverlay overlay, double[] frames)
        {
            string seen = "";
            foreach (double frame in frames)
            {
                if (frame == 0)
                    OverlayFrames.StepFrozen(0.3);
                else
                    ScriptFrames.Frame(frame);
                seen += (seen.Length == 0 ? "" : " ") + (overlay == null ? "gone" : overlay.level.ToString("F2"));
            }
            return seen;
        }

        [Test]
        public void TheLevelRisesHoldsAndFallsThenTheOverlayRemovesItself()
        {
            OverlayFrames.ClearScene();
            double[] frames = { 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3 };
            // start, peak, end, rise, hold, fall; the frames' levels.
            object[,] cases = {
                // Fade to black before leaving a screen: the fall of 0 ends at once, at level 0.
                { new float[] { 0, 1, 0, 1, 0.1f, 0 }, "0.30 0.60 0.90 1.00 1.00 gone gone" },
                // Come up from black.
                { new float[] { 0, 1, 0, 0, 0.1f, 1 }, "1.00 1.00 0.70 0.40 0.10 gone gone" },
                // The class's own values: opaque in a second, removed without fading back.
                { null, "0.30 0.60 0.90 1.00 1.00 gone gone" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
            {
                GameObject holder = new GameObject("fade holder");
                float[] values = (float[])cases[i, 0];
                ScreenFadeOverlay overlay = values == null
                                                ? (ScreenFadeOverlay)holder.AddComponent("ScreenFadeOverlay")
                                                : Add(holder, values[0], values[1], values[2], values[3], values[4],
                                                      values[5]);
                OverlayFrames.Restart();
                Assert.AreEqual((string)cases[i, 1], Timeline(overlay, frames), "case " + i);
                Assert.IsTrue(holder != null, "case " + i + ": only the component goes");
                OverlayFrames.Destroy(holder.transform);
            }
        }

        [Test]
        public void WhenDoneItDestroysItsGameObjectIfAsked()
        {
            OverlayFrames.ClearScene();
            GameObject holder = new GameObject("fade holder");
            ScreenFadeOverlay overlay = Add(holder, 0, 1, 0, 0, 0, 0);
            overlay.destroyObjectWhenDone = true;
            OverlayFrames.Restart();
            Assert.AreEqual("1.00 1.00 gone", Timeline(overlay, new double[] { 0.1, 0.1, 0.1 }));
            Assert.IsTrue(holder == null, "the game object is destroyed with it");
        }

        [Test]
        public void AFrozenFrameDoesNotAdvanceAZeroLengthPhaseNorStopTheOverlay()
        {
            OverlayFrames.ClearScene();
            GameObject holder = new GameObject("fade holder");
            ScreenFadeOverlay overlay = Add(holder, 0, 1, 0, 0, 0, 0);
            OverlayFrames.Restart();
            Assert.AreEqual("0.00 0.00 1.00 1.00 1.00 gone gone",
                            Timeline(overlay, new double[] { 0, 0, 0.1, 0, 0.1, 0.1, 0.1 }));
        }

        [Test]
        public void WhileItsObjectIsInactiveItNeitherUpdatesNorDraws()
        {
            OverlayFrames.ClearScene();
            GameObject holder = new GameObject("fade holder");
            ScreenFadeOverlay overlay = Add(holder, 0, 1, 0, 1, 0, 0);
            overlay.labelText = null;
            OverlayFrames.Restart();
            ScriptFrames.Frame(0.3);
            holder.active = false;
            ScriptFrames.Frame(0.3);
            ScriptFrames.Frame(0.3);
            Assert.AreEqual("0.30", overlay.level.ToString("F2"), "paused");
            ScriptFrames.Repaint(Color.white);
            Assert.AreEqual(255, OverlayFrames.Green(160, 240), "not drawn");
            holder.active = true;
            ScriptFrames.Frame(0.3);
            Assert.AreEqual("0.60", overlay.level.ToString("F2"), "resumed where it stopped");
            OverlayFrames.Destroy(holder.transform);
        }

        [Test]
        public void ItCoversItsRectangleWithItsColourAtItsLevel()
        {
            OverlayFrames.ClearScene();
            GameObject holder = new GameObject("fade holder");
            ScreenFadeOverlay partial = Add(holder, 0, 1, 0, 1, 0, 0);
            partial.labelText = null;
            partial.drawRect = new Rect(10, 20, 100, 50);
            GameObject wholeHolder = new GameObject("whole screen fade holder");
            ScreenFadeOverlay whole = Add(wholeHolder, 0, 1, 0, 1, 0, 0);
            whole.labelText = null;
            whole.drawRect = new Rect(0, 0, 200, 0.5f);
            OverlayFrames.Restart();
            ScriptFrames.Frame(0.3);
            Assert.AreEqual(new Rect(10, 20, 100, 50), partial.drawRect, "a set rectangle is kept");
            Assert.AreEqual(new Rect(0, 0, 320, 480), whole.drawRect, "one lower than a pixel becomes the screen");

            // Black at 0.3 over white leaves 0.7 x 255 = 178; inside the rectangle both cover it: 0.49 x 255 = 125.
            ScriptFrames.Repaint(Color.white);
            string seen = "";
            int[,] points = { { 300, 400 }, { 5, 45 }, { 60, 45 }, { 60, 75 } };
            int[] expected = { 178, 178, 125, 178 };
            for (int i = 0; i < expected.Length; ++i)
                seen += Math.Abs(OverlayFrames.Green(points[i, 0], points[i, 1]) - expected[i]) <= 6 ? "+" : "-";
            Assert.AreEqual("++++", seen, "levels at the probes");
            OverlayFrames.Destroy(holder.transform);
            OverlayFrames.Destroy(wholeHolder.transform);
        }

        [Test]
        public void ATextureSetBeforeStartIsNeitherReplacedNorRecoloured()
        {
            OverlayFrames.ClearScene();
            GameObject holder = new GameObject("fade holder");
            ScreenFadeOverlay overlay = (ScreenFadeOverlay)holder.AddComponent("ScreenFadeOverlay");
            Texture2D made = overlay.fadeTexture;
            Assert.IsTrue(made != null, "made inside AddComponent");
            Assert.AreEqual(1, made.width);
            Assert.AreEqual(new Color(0, 0, 0, 1), made.GetPixel(0, 0), "opaque black");

            Texture2D green = ScriptFrames.Solid(new Color(0, 1, 0, 1));
            overlay.fadeTexture = green;
            overlay.fadeColour = new Color(1, 0, 0, 1);
            OverlayFrames.Restart();
            ScriptFrames.Frame(0.1);
            Assert.AreSame(green, overlay.fadeTexture);
            Assert.AreEqual(new Color(0, 1, 0, 1), green.GetPixel(0, 0));

            // A texture destroyed before the start is made again, in the colour set by then.
            GameObject second = new GameObject("fade holder");
            ScreenFadeOverlay remade = (ScreenFadeOverlay)second.AddComponent("ScreenFadeOverlay");
            TavikEngine.Object.DestroyImmediate(remade.fadeTexture);
            remade.fadeColour = new Color(1, 0, 0, 1);
            ScriptFrames.Frame(0.1);
            Assert.IsTrue(remade.fadeTexture != null);
            Assert.AreEqual(new Color(1, 0, 0, 1), remade.fadeTexture.GetPixel(0, 0));
            OverlayFrames.Destroy(holder.transform);
            OverlayFrames.Destroy(second.transform);
        }

        [Test]
        public void ItsLabelShowsAtTheBottomLeftOnlyWhenACreatorGivesItAText()
        {
            OverlayFrames.ClearScene();
            ScriptFrames.OpenBuiltinSkin();
            // The first overlay keeps the class's own label, which is none: most fades load nothing.
            const string ClassDefault = "class default";
            string[] texts = { ClassDefault, "Starting", "", null };
            string seen = "";
            foreach (string text in texts)
            {
                GameObject holder = new GameObject("fade holder");
                ScreenFadeOverlay overlay = Add(holder, 1, 1, 1, 1, 1, 1);
                if (text != ClassDefault)
                    overlay.labelText = text;
                OverlayFrames.Restart();
                ScriptFrames.Frame(0.1);
                ScriptFrames.Repaint(Color.white);
                // Opaque black everywhere but for the label's text, at (5, 457, 100, 20).
                int label = OverlayFrames.PixelsOtherThan(new Color32(0, 0, 0, 255), 5, 457, 100, 20);
                int elsewhere = OverlayFrames.PixelsOtherThan(new Color32(0, 0, 0, 255), 110, 400, 100, 70) +
                                OverlayFrames.PixelsOtherThan(new Color32(0, 0, 0, 255), 5, 400, 100, 55);
                seen += (seen.Length == 0 ? "" : " ") + (label > 20) + "/" + elsewhere;
                OverlayFrames.Destroy(holder.transform);
            }
            Assert.AreEqual("False/0 True/0 False/0 False/0", seen, "text drawn / stray pixels");
        }

        [Test]
        public void ItCoversTheMenusWhicheverCameFirst()
        {
            OverlayFrames.ClearScene();
            GameObject holder = new GameObject("fade holder");
            ScreenFadeOverlay overlay = Add(holder, 1, 1, 1, 1, 1, 1);
            overlay.labelText = null;
            GameObject menu = new GameObject("menu");
            OverlayTestPainter painter = (OverlayTestPainter)menu.AddComponent(typeof(OverlayTestPainter));
            painter.picture = ScriptFrames.Solid(new Color(1, 0, 0, 1));
            OverlayFrames.Restart();
            ScriptFrames.Frame(0.1);
            // A pass orders the scripts by the depths they set in the one before.
            ScriptFrames.Repaint(Color.white);
            ScriptFrames.Repaint(Color.white);
            Assert.AreEqual(0, OverlayFrames.PixelsOtherThan(new Color32(0, 0, 0, 255), 0, 0, 320, 480), "black on top");
            painter.guiDepth = -10;
            ScriptFrames.Repaint(Color.white);
            ScriptFrames.Repaint(Color.white);
            Assert.AreEqual(0, OverlayFrames.PixelsOtherThan(new Color32(255, 0, 0, 255), 0, 0, 320, 480),
                            "a script deeper still paints over it");
            OverlayFrames.ClearScene();
        }
    }
}
