using System;
using TavikEngine;
using TavikTests;

namespace GameMatchTests
{
    public class ResultScreenTests
    {
        // The round-result screen added as the controller adds it, after the given round of the scores.
        static GUI_ShowRoundResult Shown(MatchRig rig, int[] scores, int round)
        {
            GameControlScript.roundScores = scores;
            rig.controller.roundCount = scores.Length;
            rig.controller.currentRound = round;
            rig.controller.paused = true;
            GUI_ShowRoundResult screen = (GUI_ShowRoundResult)rig.hudObject.AddComponent("GUI_ShowRoundResult");
            NativeClock.RunDelayedCalls();
            return screen;
        }

        [Test]
        public void RoundLineResultLineAndRunningTotals()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                // scores, round; result line, winner; the totals count every entry, played or not
                object[,] cases = {
                    { new int[] { 0, -2, 3, 1 }, 0, "No score", 2, "2", "4" },
                    { new int[] { 0, -1, 3, 1 }, 1, "1 point to Red", 0, "1", "4" },
                    { new int[] { 0, -2, 3, 1 }, 1, "2 points to Red", 0, "2", "4" },
                    { new int[] { 0, -2, 1, 1 }, 2, "1 point to Blue", 1, "2", "2" },
                    { new int[] { 0, -2, 3, -5 }, 2, "3 points to Blue", 1, "7", "3" },
                };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    int round = (int)cases[row, 1];
                    GUI_ShowRoundResult screen = Shown(rig, (int[])cases[row, 0], round);
                    string what = "case " + row;
                    Assert.AreEqual("Round " + (round + 1) + "/4", screen.roundText, what);
                    Assert.AreEqual(cases[row, 2], screen.resultText, what);
                    Assert.AreEqual(cases[row, 3], screen.winner, what);
                    Assert.AreEqual(cases[row, 4], screen.totalAText, what);
                    Assert.AreEqual(cases[row, 5], screen.totalBText, what);
                    Assert.IsFalse(screen.lastRound, what);
                    Assert.IsTrue(screen.ready, what);
                    Assert.AreSame(rig.controller.sideColours, screen.sideColours, what);
                    Assert.AreEqual(TextAnchor.MiddleCenter, screen.textStyle.alignment, what);
                    Assert.AreEqual(new Color(0.9f, 0.9f, 0.9f, 1f), screen.textStyle.normal.textColor, what);
                    TavikEngine.Object.DestroyImmediate(screen);
                }
                GUI_ShowRoundResult last = Shown(rig, new int[] { 1, -2 }, 1);
                Assert.IsTrue(last.lastRound, "the round just played was the last");
                TavikEngine.Object.DestroyImmediate(last);
            }
        }

        [Test]
        public void ALiftedFingerAnywhereLetsTheMatchGoOn()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                GUI_ShowRoundResult screen = Shown(rig, new int[] { 2, 0 }, 0);
                Touches.One(iPhoneTouchPhase.Stationary, 160, 240);
                screen.Update();
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(rig.controller.paused, "a resting finger does nothing");
                Assert.IsTrue(screen, "the screen stays");

                Touches.One(iPhoneTouchPhase.Ended, 300, 20);
                screen.Update();
                Assert.IsFalse(rig.controller.paused, "lifted");
                NativeClock.RunDelayedCalls();
                Assert.IsFalse(screen, "the screen removed itself");
                Assert.IsTrue(rig.hudObject, "but not the display's object");
                Assert.IsNull(rig.hudObject.GetComponent("GUITexturePanel"));
            }
        }

        [Test]
        public void AfterTheLastRoundTheScreenFadesOverToTheMatchResult()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                GameClock.Reset();
                GUI_ShowRoundResult screen = Shown(rig, new int[] { 2, -1 }, 1);
                // Two fingers lifted in one frame run the closing sequence twice.
                NativeTouches.Clear();
                NativeTouches.Set(0, (int)iPhoneTouchPhase.Ended, 10, 10);
                NativeTouches.Set(1, (int)iPhoneTouchPhase.Ended, 200, 400);
                screen.Update();
                Touches.None();
                Component[] fades = rig.hudObject.GetComponents(typeof(ScreenFadeOverlay));
                Assert.AreEqual(2, fades.Length, "a fade to black per routine");
                ScreenFadeOverlay fade = (ScreenFadeOverlay)fades[0];
                Assert.AreEqual(1.0f, fade.riseTime);
                Assert.AreEqual(0f, fade.fallTime);
                Assert.IsFalse(fade.destroyObjectWhenDone);
                Assert.IsTrue(rig.controller.paused, "the match stays paused");

                GameClock.Run(0.85);
                Assert.IsNull(rig.hudObject.GetComponent("GUITexturePanel"), "not before 0.9 s");
                GameClock.Run(0.1);
                Assert.AreEqual(2, rig.hudObject.GetComponents(typeof(GUITexturePanel)).Length, "a panel per routine");
                Assert.IsFalse(screen, "the round-result screen removed itself");
                fades = rig.hudObject.GetComponents(typeof(ScreenFadeOverlay));
                ScreenFadeOverlay rise = (ScreenFadeOverlay)fades[fades.Length - 1];
                Assert.AreEqual(0f, rise.riseTime, "then up from black");
                Assert.AreEqual(1.0f, rise.fallTime);
                Assert.IsTrue(rig.controller.paused, "the match-result panel lets the match end");
            }
        }

        [Test]
        public void MatchResultPanelNamesTheLeaderAndContinuesOnTheButton()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                // scores; winner, winner line
                object[,] cases = {
                    { new int[] { -2, 1 }, 0, "Red wins the match" },
                    { new int[] { 0, 3 }, 1, "Blue wins the match" },
                };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    GameControlScript.roundScores = (int[])cases[row, 0];
                    rig.controller.currentRound = 1;
                    rig.controller.roundCount = 2;
                    rig.hud.visible = true;
                    GUITexturePanel panel = (GUITexturePanel)rig.hudObject.AddComponent("GUITexturePanel");
                    Assert.AreEqual("", panel.resultText, "before start-up");
                    NativeClock.RunDelayedCalls();
                    Assert.AreEqual(cases[row, 1], panel.winner, "case " + row);
                    Assert.AreEqual(cases[row, 2], panel.resultText, "case " + row);
                    Assert.IsTrue(panel.shown);
                    Assert.IsFalse(rig.hud.visible, "the display hides");
                    Assert.AreEqual(new Color(0.6f, 0.6f, 0.6f, 1f), panel.textStyle.normal.textColor);
                    TavikEngine.Object.DestroyImmediate(panel);
                }

                GameControlScript.roundScores = new int[] { 1, -1 };
                GUITexturePanel tied = (GUITexturePanel)rig.hudObject.AddComponent("GUITexturePanel");
                Assert.Throws<IndexOutOfRangeException>(() => tied.Start(), "a tie reads a third side name");
                TavikEngine.Object.DestroyImmediate(tied);
            }
        }

        [Test]
        public void ContinueButtonIsHeldWhileTouchedAndActsWhenLifted()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                GameControlScript.roundScores = new int[] { 2, 0 };
                rig.controller.paused = true;
                GUITexturePanel panel = (GUITexturePanel)rig.hudObject.AddComponent("GUITexturePanel");
                NativeClock.RunDelayedCalls();

                // touch phase, x, y; button state, whether the display shows again and the match goes on
                object[,] steps = {
                    { iPhoneTouchPhase.Stationary, 40f, 20f, 1, false, false }, // held on the button
                    { iPhoneTouchPhase.Ended, 20f, 20f, 0, false, false },      // lifted beside it
                    { iPhoneTouchPhase.Began, 286f, 66f, 1, false, false },     // its last pixel
                    { iPhoneTouchPhase.Ended, 100f, 40f, 2, true, true },       // lifted on it
                    { iPhoneTouchPhase.Ended, 100f, 200f, 2, false, false },    // pressed stays pressed
                    { iPhoneTouchPhase.Stationary, 100f, 40f, 1, false, false }, // held again
                    { iPhoneTouchPhase.Ended, 100f, 40f, 2, true, true },       // and the same effects
                };
                for (int row = 0; row < steps.GetLength(0); ++row)
                {
                    string what = "step " + row;
                    Touches.One((iPhoneTouchPhase)steps[row, 0], (float)steps[row, 1], (float)steps[row, 2]);
                    panel.Update();
                    Assert.AreEqual(steps[row, 3], panel.buttonState, what);
                    Assert.AreEqual(steps[row, 4], rig.hud.visible, what);
                    Assert.AreEqual(steps[row, 5], !rig.controller.paused, what);
                    rig.hud.visible = false;
                    rig.controller.paused = true;
                }
            }
        }
    }
}
