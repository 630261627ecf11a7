using System;
using TavikEngine;
using Array = TavikScript.Lang.Array;
using TavikTests;

namespace GameMatchTests
{
    public class HudTests
    {
        [Test]
        public void SlotTextKeepsSlotZeroDrawsSlotNineAndIgnoresTheRest()
        {
            GUI_HUD.SetSlotText("status", 0);
            GUI_HUD.SetSlotText("message", 9);
            GUI_HUD.SetSlotText("elsewhere", 5);
            GUI_HUD.SetSlotText("elsewhere", -1);
            Assert.AreEqual("status", GUI_HUD.statusText);
            Assert.AreEqual("message", GUI_HUD.messageText);
        }

        [Test]
        public void ProgressLineHasOneGlyphPerThrow()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                object[,] cases = {
                    { 3, 8, "xxOooooo" },
                    { 1, 1, "O" },
                    { 8, 8, "xxxxxxxO" },
                    { 0, 3, "Oooo" }, // nothing done, the current glyph first, then all the later ones
                };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    int current = (int)cases[row, 0];
                    int total = (int)cases[row, 1];
                    rig.hud.SetRoundProgress(current, total);
                    Assert.AreEqual(cases[row, 2], rig.hud.progressText, current + " of " + total);
                    Assert.AreEqual(current, rig.hud.progressCurrent);
                    Assert.AreEqual(total, rig.hud.progressTotal);
                }
            }
        }

        [Test]
        public void ScoreLineColoursEachPlayedRoundsNumberInItsScorersLine()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                rig.hud.SetScores(3, 8, Array.CreateFromItems(2, 0, -1, 5));
                Assert.AreEqual("20-1*....", rig.hud.scoreText);
                Assert.AreEqual("  -1 ", rig.hud.sideAText, "the first side's number, over both its glyphs");
                Assert.AreEqual("2    ", rig.hud.sideBText);
                Assert.AreEqual(3, rig.hud.scoreCount);
                Assert.AreEqual(8, rig.hud.scoreTotal);

                rig.hud.SetScores(0, 1, new Array());
                Assert.AreEqual("*", rig.hud.scoreText, "nothing played of one round");
                Assert.AreEqual(" ", rig.hud.sideAText);

                Assert.Throws<ArgumentOutOfRangeException>(() => rig.hud.SetScores(2, 4, Array.CreateFromItems(1)),
                                                           "fewer values than the count");
            }
        }

        [Test]
        public void StartTakesTheControllersSideColours()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                Assert.AreSame(rig.controller, rig.hud.controller);
                Assert.AreSame(rig.controller.sideColours, rig.hud.sideColours);
            }
        }

        [Test]
        public void StartWithoutAControllerOnTheTaggedObjectFails()
        {
            GameObject tagged = new GameObject("tagged only");
            tagged.tag = RockTags.Controller;
            GameObject display = new GameObject("display");
            GUI_HUD hud = (GUI_HUD)display.AddComponent("GUI_HUD");
            Assert.Throws<NullReferenceException>(() => hud.Start());
            Assert.IsNull(hud.controller);
            TavikEngine.Object.DestroyImmediate(display);
            TavikEngine.Object.DestroyImmediate(tagged);
        }

        [Test]
        public void PauseButtonOpensTheMenuWhenAFingerIsLiftedOnIt()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                GUI_HUD hud = rig.hud;
                hud.ingameMenuPrefab = rig.Make("menu");
                GameClock.Reset();
                CameraSelector.touchInputBlocked = false;

                Touches.One(iPhoneTouchPhase.Stationary, 10, 470);
                hud.Update();
                Assert.AreEqual(1, hud.pauseHeld, "a resting finger shows the button held");
                Assert.AreEqual(0, hud.pauseState, "without opening the menu");

                Touches.One(iPhoneTouchPhase.Ended, 40, 470);
                hud.Update();
                Assert.AreEqual(0, hud.pauseHeld, "lifted beside the button");
                Assert.AreEqual(0, hud.pauseState);

                Touches.One(iPhoneTouchPhase.Ended, 32, 456);
                hud.Update();
                Assert.AreEqual(-1, hud.pauseState, "lifted on the button");
                Assert.AreEqual(1, hud.pauseHeld);
                Assert.IsTrue(CameraSelector.touchInputBlocked, "the aiming scripts leave the touches to the menu");
                Assert.AreEqual(1, rig.hudObject.transform.childCount, "the menu copy is the display's child");
                GameObject menu = rig.hudObject.transform.GetChild(0).gameObject;
                Assert.IsFalse(menu.active, "inactive until the fade has risen");
                ScreenFadeOverlay fade = (ScreenFadeOverlay)rig.hudObject.GetComponent("ScreenFadeOverlay");
                Assert.AreEqual(0.95f, fade.riseTime);
                Assert.AreEqual(0f, fade.fallTime);
                Assert.AreEqual(0.1f, fade.holdTime);
                Assert.AreEqual(0f, fade.endLevel);
                Assert.IsFalse(fade.destroyObjectWhenDone);

                Touches.One(iPhoneTouchPhase.Ended, 10, 470);
                hud.Update();
                Assert.AreEqual(-1, hud.pauseState, "a second tap while the menu opens does nothing");
                Assert.AreEqual(1, rig.hudObject.transform.childCount, "no second menu");
                Touches.None();
                hud.Update();
                Assert.AreEqual(1, hud.pauseHeld, "the button stays held while the menu is open");

                GameClock.Run(0.95);
                Assert.IsTrue(hud.visible, "still shown before 1 s");
                GameClock.Run(0.1);
                Assert.IsFalse(hud.visible, "hidden after 1 s");
                Assert.IsTrue(menu.active, "the menu shows");
                Touches.One(iPhoneTouchPhase.Ended, 10, 470);
                hud.Update();
                Assert.AreEqual(1, hud.pauseHeld, "a hidden display does not react");

                hud.MenuClosed();
                Assert.IsTrue(hud.visible);
                Assert.AreEqual(0, hud.pauseState);
                Assert.AreEqual(0, hud.pauseHeld);
                Assert.IsTrue(CameraSelector.touchInputBlocked, "the menu frees the touches, not the display");
                CameraSelector.touchInputBlocked = false;
                TavikEngine.Object.DestroyImmediate(menu);
            }
        }

        // Two fingers lifted in one frame while the last round's result shows, one on the pause button: whichever
        // script reads first, either the menu opens over the result, or the result closes towards the winner's
        // panel and the pause button opens nothing from then on, not even once CONTINUE shows the display again.
        [Test]
        public void ThePauseButtonOpensNothingOnceTheMatchsEndIsOnItsWay()
        {
            const int Began = (int)iPhoneTouchPhase.Began;
            const int Ended = (int)iPhoneTouchPhase.Ended;
            foreach (bool displayFirst in new[] { true, false })
            {
                using (MatchRig rig = new MatchRig(8, 2))
                {
                    string order = displayFirst ? "the display first: " : "the result first: ";
                    GUI_HUD hud = rig.hud;
                    hud.ingameMenuPrefab = rig.Make("menu");
                    GameClock.Reset();
                    GameControlScript.roundScores = new int[] { 2, -1 };
                    rig.controller.currentRound = 1;
                    rig.controller.paused = true;
                    GUI_ShowRoundResult result = (GUI_ShowRoundResult)rig.hudObject.AddComponent("GUI_ShowRoundResult");
                    NativeClock.RunDelayedCalls();
                    Action frame = displayFirst ? (Action)(() => { hud.Update(); result.Update(); })
                                                : () => { result.Update(); hud.Update(); };

                    NativeTouches.Clear();
                    NativeTouches.Set(0, Began, 10, 470);
                    NativeTouches.Set(1, Began, 160, 240);
                    frame();
                    NativeTouches.Clear();
                    NativeTouches.Set(0, Ended, 10, 470);
                    NativeTouches.Set(1, Ended, 160, 240);
                    frame();
                    Touches.None();
                    GameClock.Run(1.05);
                    bool menu = rig.hudObject.transform.childCount != 0;
                    bool panel = rig.hudObject.GetComponent("GUITexturePanel") != null;
                    Assert.AreEqual(displayFirst, menu, order + "the menu");
                    Assert.AreEqual(!displayFirst, panel, order + "the winner's panel");
                    if (displayFirst)
                    {
                        Assert.IsTrue(result, order + "the result waits under the menu");
                        continue;
                    }

                    GUITexturePanel winner = (GUITexturePanel)rig.hudObject.GetComponent("GUITexturePanel");
                    Touches.One(iPhoneTouchPhase.Began, 160, 30);
                    winner.Update();
                    Touches.One(iPhoneTouchPhase.Ended, 160, 30);
                    winner.Update();
                    Assert.IsTrue(hud.visible, "CONTINUE shows the display again");
                    Touches.One(iPhoneTouchPhase.Began, 10, 470);
                    hud.Update();
                    Touches.One(iPhoneTouchPhase.Ended, 10, 470);
                    hud.Update();
                    Assert.AreEqual(0, hud.pauseState, "a tap on the pause button after CONTINUE");
                    Assert.AreEqual(0, hud.pauseHeld);
                    Assert.AreEqual(0, rig.hudObject.transform.childCount, "no menu");
                    Assert.IsFalse(CameraSelector.touchInputBlocked);
                }
            }
            CameraSelector.touchInputBlocked = false;
        }
    }
}
