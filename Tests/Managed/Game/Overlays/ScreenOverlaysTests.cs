using System;
using TavikEngine;
using TavikTests;

namespace OverlayTests
{
    public class ScreenOverlaysTests
    {
        // Frames of 0.3 s until the overlay has gone: the frames in which phases 2 and 3 began and it went.
        static string PhaseFrames(ScreenFadeOverlayB overlay, int frozenFrame)
        {
            string seen = "";
            int phase = overlay.phase;
            for (int frame = 1; frame <= 100 && overlay != null; ++frame)
            {
                if (frame == frozenFrame)
                    OverlayFrames.StepFrozen(0.3);
                else
                    ScriptFrames.Frame(0.3);
                int now = overlay == null ? 4 : overlay.phase;
                if (now != phase)
                    seen += (seen.Length == 0 ? "" : " ") + frame;
                phase = now;
            }
            return seen;
        }

        [Test]
        public void TheSecondFadeRisesHoldsAndFallsOverItsTimesThenLeavesItsObject()
        {
            OverlayFrames.ClearScene();
            GameObject holder = new GameObject("fade holder");
            ScreenFadeOverlayB overlay = (ScreenFadeOverlayB)holder.AddComponent("ScreenFadeOverlayB");
            OverlayFrames.Restart();
            for (int frame = 0; frame < 8; ++frame)
                ScriptFrames.Frame(0.3);
            Assert.AreEqual("0.48", overlay.level.ToString("F2"), "2.4 s into the 5 s rise");
            // Progress 0.06 a frame: each 5 s phase ends in its 17th frame.
            Assert.AreEqual("9 26 43", PhaseFrames(overlay, 0));
            Assert.IsTrue(holder != null, "its game object stays");
            OverlayFrames.Destroy(holder.transform);

            // The flash of the button test: rise and fall of 0.5 s, no hold; a frozen frame holds the hold.
            holder = new GameObject("flash holder");
            overlay = (ScreenFadeOverlayB)holder.AddComponent("ScreenFadeOverlayB");
            overlay.riseTime = 0.5f;
            overlay.holdTime = 0;
            overlay.fallTime = 0.5f;
            OverlayFrames.Restart();
            Assert.AreEqual("2 3 5", PhaseFrames(overlay, 0));
            overlay = (ScreenFadeOverlayB)holder.AddComponent("ScreenFadeOverlayB");
            overlay.holdTime = 0;
            overlay.riseTime = 0.5f;
            overlay.fallTime = 0.5f;
            Assert.AreEqual("2 4 6", PhaseFrames(overlay, 3), "phase 2 from frame 2, frozen in frame 3");
            OverlayFrames.Destroy(holder.transform);
        }

        [Test]
        public void ATextureSetBeforeStartIsKeptAndOneIsMadeOtherwise()
        {
            OverlayFrames.ClearScene();
            GameObject holder = new GameObject("fade holder");
            ScreenFadeOverlayB made = (ScreenFadeOverlayB)holder.AddComponent("ScreenFadeOverlayB");
            ScreenFadeOverlayB given = (ScreenFadeOverlayB)holder.AddComponent("ScreenFadeOverlayB");
            Texture2D green = ScriptFrames.Solid(new Color(0, 1, 0, 1));
            given.fadeTexture = green;
            made.fadeColour = new Color(1, 0, 0, 1);
            OverlayFrames.Restart();
            ScriptFrames.Frame(0.1);
            Assert.AreEqual(new Color(1, 0, 0, 1), made.fadeTexture.GetPixel(0, 0), "made at start in its colour");
            Assert.AreSame(green, given.fadeTexture);
            Assert.AreEqual(new Color(0, 1, 0, 1), green.GetPixel(0, 0), "not recoloured");
            OverlayFrames.Destroy(holder.transform);
        }

        [Test]
        public void PicturesAndFadesCoverTheWholeScreen()
        {
            OverlayFrames.ClearScene();
            NativeLog.TakeReports();
            GameObject holder = new GameObject("background holder");
            GUIBackground background = (GUIBackground)holder.AddComponent("GUIBackground");
            background.backgroundTexture = ScriptFrames.Solid(new Color(1, 0, 0, 1));
            OverlayFrames.Restart();
            ScriptFrames.Frame(0.1);
            Assert.IsFalse(background.useGUILayout, "no layout pass");
            string seen = "";
            ScriptFrames.Repaint(Color.white);
            seen += OverlayFrames.PixelsOtherThan(new Color32(255, 0, 0, 255), 0, 0, 320, 480);
            background.backgroundTexture = null;
            ScriptFrames.Repaint(Color.white);
            seen += " " + OverlayFrames.PixelsOtherThan(new Color32(255, 255, 255, 255), 0, 0, 320, 480);
            OverlayFrames.Destroy(holder.transform);

            holder = new GameObject("fade holder");
            ScreenFadeOverlayB fade = (ScreenFadeOverlayB)holder.AddComponent("ScreenFadeOverlayB");
            ScriptFrames.Frame(0.1);
            Assert.IsFalse(fade.useGUILayout, "no layout pass");
            fade.level = 0.5f;
            ScriptFrames.Repaint(Color.white);
            seen += " " + OverlayFrames.PixelsOtherThan(new Color32(128, 128, 128, 255), 0, 0, 320, 480);
            Assert.AreEqual("0 0 0", seen, "pixels off red, then off white without a picture, then off grey");
            Assert.AreEqual("", NativeLog.TakeReports(), "a missing picture is no error");
            OverlayFrames.Destroy(holder.transform);
        }

        [Test]
        public void ASplashShowsItsPictureUntilItsTimeIsUp()
        {
            OverlayFrames.ClearScene();
            NativeLog.TakeReports();
            GameObject holder = new GameObject("splash holder");
            TimedSplash splash = (TimedSplash)holder.AddComponent("TimedSplash");
            splash.splashTexture = ScriptFrames.Solid(new Color(0, 0, 1, 1));
            TimedSplash bare = (TimedSplash)holder.AddComponent("TimedSplash");
            bare.guiDepth = 10;
            OverlayFrames.Restart();
            string seen = "";
            // Started at 0.22 s: 1.5 s later is 1.72, passed in the ninth frame (1.82 s).
            for (int frame = 1; frame <= 9; ++frame)
            {
                ScriptFrames.Frame(0.2);
                ScriptFrames.Repaint(Color.white);
                if (frame == 1)
                    Assert.AreEqual("0.22", splash.startTime.ToString("F2"), "started in its first frame");
                seen += (frame == 1 ? "" : " ") + (splash == null ? "gone" : "shown") + "/" +
                        OverlayFrames.PixelsOtherThan(new Color32(0, 0, 255, 255), 0, 0, 320, 480);
            }
            Assert.AreEqual("shown/0 shown/0 shown/0 shown/0 shown/0 shown/0 shown/0 shown/0 gone/153600", seen,
                            "state / pixels off blue");
            Assert.IsTrue(bare == null, "one without a picture goes too");
            Assert.AreEqual("", NativeLog.TakeReports(), "a missing picture is no error");
            OverlayFrames.Destroy(holder.transform);
        }
    }
}
