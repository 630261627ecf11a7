using TavikEngine;
using TavikTests;

namespace GameMatchTests
{
    // The result screens on the offscreen 320 x 480 surface. The level brings no panel pictures here, so the
    // colour swatches behind them show alone.
    public class ResultPictureTests
    {
        static Color Pixel(int guiX, int guiY)
        {
            Color32 pixel = ScriptFrames.PixelAt(guiX, guiY);
            return new Color(pixel.r / 255f, pixel.g / 255f, pixel.b / 255f, 1f);
        }

        static void AssertPixel(Color expected, int guiX, int guiY, string what)
        {
            Color actual = Pixel(guiX, guiY);
            bool near = System.Math.Abs(expected.r - actual.r) < 0.05f && System.Math.Abs(expected.g - actual.g) < 0.05f &&
                        System.Math.Abs(expected.b - actual.b) < 0.05f;
            Assert.IsTrue(near, what + ": expected " + expected + " but was " + actual);
        }

        static void Repaint()
        {
            ScriptFrames.Repaint(new Color(0, 0, 0, 1));
        }

        [Test]
        public void RoundResultShowsTheScorersBandAndBothTotalBoxes()
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            Color black = new Color(0, 0, 0, 1);
            using (MatchRig rig = new MatchRig(8, 2))
            {
                rig.hud.visible = false;
                // score; colour of the band behind the result line
                object[,] cases = {
                    { -1, MatchRig.SideAColour },
                    { 2, MatchRig.SideBColour },
                    { 0, MatchRig.NeitherColour },
                };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    GameControlScript.roundScores = new int[] { (int)cases[row, 0], 0 };
                    rig.controller.currentRound = 0;
                    GUI_ShowRoundResult screen = (GUI_ShowRoundResult)rig.hudObject.AddComponent("GUI_ShowRoundResult");
                    NativeClock.RunDelayedCalls();
                    Repaint();
                    string what = "score " + cases[row, 0];
                    // The panel sits at (76, 29): band (103, 83)-(298, 109), boxes at (161, 123) and (208, 123), 34 x 26.
                    AssertPixel((Color)cases[row, 1], 200, 96, what + ": band");
                    AssertPixel((Color)cases[row, 1], 104, 84, what + ": band's first pixel");
                    AssertPixel(black, 102, 96, what + ": left of the band");
                    AssertPixel(black, 200, 110, what + ": below the band");
                    AssertPixel(MatchRig.SideAColour, 178, 136, what + ": first side's box");
                    AssertPixel(MatchRig.SideBColour, 225, 136, what + ": second side's box");
                    AssertPixel(black, 200, 136, what + ": between the boxes");
                    screen.hidden = true;
                    Repaint();
                    AssertPixel(black, 200, 96, what + ": hidden");
                    TavikEngine.Object.DestroyImmediate(screen);
                }
            }
        }

        [Test]
        public void DisplayDrawsItsFrameAndTheHeldPauseButtonOnlyWhileVisible()
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            Color black = new Color(0, 0, 0, 1);
            Color frame = new Color(0, 1, 1, 1);
            Color held = new Color(1, 1, 0, 1);
            using (MatchRig rig = new MatchRig(8, 2))
            {
                GUI_HUD hud = rig.hud;
                hud.messageStyle = new GUIStyle();
                hud.lineStyle = new GUIStyle();
                hud.pauseDownTexture = ScriptFrames.Solid(held);
                Repaint();
                AssertPixel(black, 160, 240, "no frame picture: nothing under the texts");

                hud.frameTexture = ScriptFrames.Solid(frame);
                Repaint();
                AssertPixel(frame, 160, 240, "the frame over the whole screen");
                AssertPixel(frame, 15, 12, "the button is not held");

                hud.pauseHeld = 1;
                Repaint();
                AssertPixel(held, 15, 12, "held");
                AssertPixel(held, 30, 23, "the held picture's last pixel");
                AssertPixel(frame, 31, 12, "right of the button");
                AssertPixel(frame, 15, 24, "below the button");

                hud.visible = false;
                Repaint();
                AssertPixel(black, 160, 240, "a hidden display draws nothing");
                AssertPixel(black, 15, 12, "nor the button");
            }
        }

        [Test]
        public void MatchResultFillsTheScreenWithTheWinnersColour()
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            using (MatchRig rig = new MatchRig(8, 2))
            {
                rig.hud.visible = false;
                GameControlScript.roundScores = new int[] { 0, 3 };
                rig.hudObject.AddComponent("GUITexturePanel");
                NativeClock.RunDelayedCalls();
                rig.hud.visible = false;
                Repaint();
                // The second side won: the second of the panel colours.
                AssertPixel(rig.controller.panelColours[1], 5, 5, "top left");
                AssertPixel(rig.controller.panelColours[1], 314, 474, "bottom right");
            }
        }
    }
}
