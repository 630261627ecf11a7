using System;
using TavikEngine;
using TavikTests;

namespace GameMatchTests
{
    // Touches that belong to a menu reach no script of the match: not while the pause menu is on screen or
    // fading, not from a finger that went down on the pause button, and not from a finger that went down on a
    // menu and is still down when the menu hands back.
    public class MenuTouchTests
    {
        const int Finger = 1;
        static readonly Vector2 PauseButtonPlace = new Vector2(10, 470);

        // A script of the match that acts on one finger in one phase at one place; a throw's finger begins
        // elsewhere, in the throw box.
        sealed class Reader
        {
            public string name;
            public iPhoneTouchPhase phase;
            public float x;
            public float y;
            public Vector2? beganAt;
            public Action update;
            public Func<bool> acted;
        }

        // A result screen added to the display as the match adds it, after the given round of two.
        static Component ResultScreen(MatchRig rig, int round, string className)
        {
            GameControlScript.roundScores = new int[] { 2, 0 };
            rig.controller.roundCount = 2;
            rig.controller.currentRound = round;
            rig.controller.paused = true;
            Component screen = rig.hudObject.AddComponent(className);
            NativeClock.RunDelayedCalls();
            return screen;
        }

        static Reader RoundResult(MatchRig rig)
        {
            GUI_ShowRoundResult screen = (GUI_ShowRoundResult)ResultScreen(rig, 0, "GUI_ShowRoundResult");
            return new Reader { name = "round result", phase = iPhoneTouchPhase.Ended, x = 160, y = 60,
                                update = screen.Update, acted = () => !rig.controller.paused };
        }

        static Reader WaitWindow(MatchRig rig)
        {
            rig.controller.state = 4;
            WaitForTimeoutOrInput window =
                (WaitForTimeoutOrInput)rig.controllerObject.AddComponent("WaitForTimeoutOrInput");
            window.enabled = false;
            window.controller = rig.controller;
            window.timeout = 2.0f;
            window.Start();
            window.armed = true;
            return new Reader { name = "waiting window", phase = iPhoneTouchPhase.Ended, x = 160, y = 60,
                                update = window.Update, acted = () => rig.controller.state != 4 };
        }

        static Reader Opening(MatchRig rig)
        {
            OpeningAnimationControlScript opening =
                (OpeningAnimationControlScript)rig.Make("opening").AddComponent("OpeningAnimationControlScript");
            opening.enabled = false;
            opening.controller = rig.controller;
            opening.mainCamera = (Camera)rig.Make("main camera").AddComponent("Camera");
            rig.controller.paused = true;
            return new Reader { name = "opening", phase = iPhoneTouchPhase.Ended, x = 160, y = 60,
                                update = opening.Update, acted = () => !rig.controller.paused };
        }

        static Reader FoulNotice(MatchRig rig)
        {
            GUITapToClose notice = (GUITapToClose)rig.Make("notice").AddComponent("GUITapToClose");
            NativeClock.RunDelayedCalls();
            rig.controller.paused = true;
            return new Reader { name = "foul notice", phase = iPhoneTouchPhase.Ended, x = 160, y = 60,
                                update = notice.Update, acted = () => !rig.controller.paused };
        }

        static Reader Rubbing(MatchRig rig)
        {
            TouchForceZone zone = (TouchForceZone)rig.Make("boost").AddComponent("TouchForceZone");
            zone.enabled = false;
            zone.rockBody = (Rigidbody)rig.Make("rock").AddComponent("Rigidbody");
            zone.active = true;
            return new Reader { name = "rubbing", phase = iPhoneTouchPhase.Moved, x = 200, y = 200,
                                update = zone.Update, acted = () => zone.touched };
        }

        static Reader SpinDial(MatchRig rig)
        {
            GameObject dialObject = rig.Make("dial");
            TouchAimRotator dial = (TouchAimRotator)dialObject.AddComponent("TouchAimRotator");
            dial.enabled = false;
            dial.negativeArrow = rig.Make("negative arrow");
            dial.positiveArrow = rig.Make("positive arrow");
            return new Reader { name = "spin dial", phase = iPhoneTouchPhase.Moved, x = 300, y = 114,
                                update = dial.Update, acted = () => dial.dialAngle != 0f };
        }

        static Reader MatchResult(MatchRig rig)
        {
            GUITexturePanel panel = (GUITexturePanel)ResultScreen(rig, 1, "GUITexturePanel");
            return new Reader { name = "match-result panel", phase = iPhoneTouchPhase.Ended, x = 160, y = 30,
                                update = panel.Update, acted = () => !rig.controller.paused };
        }

        static Reader Throw(MatchRig rig)
        {
            ThrowControl control = (ThrowControl)rig.Marker().GetComponent("ThrowControl");
            control.enabled = false;
            control.rock = rig.Make("rock").transform;
            control.powerGauge = rig.Make("gauge").transform;
            control.Start();
            // The finger began in the throw box before the menu came.
            CameraSelector.fingerOnThrowBox[Finger] = true;
            return new Reader { name = "throw", phase = iPhoneTouchPhase.Ended, x = 200, y = 300,
                                beganAt = new Vector2(200, 100), update = control.Update,
                                acted = () => control.releaseCount != 0 };
        }

        static Reader AimDrag(MatchRig rig)
        {
            GameObject aimPoint = rig.Make("aim point");
            TouchDragMover mover = (TouchDragMover)aimPoint.AddComponent("TouchDragMover");
            mover.enabled = false;
            mover.Start();
            // The finger began in the throw box before the menu came.
            CameraSelector.fingerOnThrowBox[Finger] = true;
            return new Reader { name = "aim drag", phase = iPhoneTouchPhase.Moved, x = 150, y = 200,
                                update = mover.Update, acted = () => aimPoint.transform.position.z != 0f };
        }

        static Reader PauseButton(MatchRig rig)
        {
            rig.hud.ingameMenuPrefab = rig.Make("menu");
            return new Reader { name = "pause button", phase = iPhoneTouchPhase.Ended, x = PauseButtonPlace.x,
                                y = PauseButtonPlace.y, update = rig.hud.Update,
                                acted = () => rig.hud.pauseState != 0 };
        }

        static void Touch(iPhoneTouchPhase phase, Reader reader)
        {
            Vector2 at = phase == iPhoneTouchPhase.Began && reader.beganAt.HasValue ? reader.beganAt.Value
                                                                                   : new Vector2(reader.x, reader.y);
            NativeTouches.Clear();
            NativeTouches.Set(Finger, (int)phase, at.x, at.y);
        }

        static void TouchPauseButton(iPhoneTouchPhase phase)
        {
            NativeTouches.Clear();
            NativeTouches.Set(Finger, (int)phase, PauseButtonPlace.x, PauseButtonPlace.y);
        }

        [Test]
        public void AFingerOfAMenuReachesNoScriptOfTheMatch()
        {
            Func<MatchRig, Reader>[] makers = { RoundResult, WaitWindow, Opening, FoulNotice, Rubbing, SpinDial,
                                                MatchResult, Throw, AimDrag, PauseButton };
            foreach (Func<MatchRig, Reader> make in makers)
            {
                using (MatchRig rig = new MatchRig(8, 2))
                {
                    Reader reader = make(rig);
                    string what = reader.name + ": ";

                    CameraSelector.touchInputBlocked = true;
                    Touch(reader.phase, reader);
                    reader.update();
                    Assert.IsFalse(reader.acted(), what + "under the menu");

                    // Down on the menu, still down as the menu hands back, then lifted or moved.
                    Touch(iPhoneTouchPhase.Moved, reader);
                    MatchTouches.HandBack();
                    Assert.IsFalse(CameraSelector.touchInputBlocked, what + "the block ends");
                    Touch(reader.phase, reader);
                    reader.update();
                    Assert.IsFalse(reader.acted(), what + "a finger that went down on the menu");

                    // Lifted; a new touch of the same finger is the match's.
                    NativeTouches.Clear();
                    reader.update();
                    Touch(iPhoneTouchPhase.Began, reader);
                    reader.update();
                    Touch(reader.phase, reader);
                    reader.update();
                    Assert.IsTrue(reader.acted(), what + "a touch begun on the match");
                    NativeClock.RunDelayedCalls();
                }
            }
            CameraSelector.touchInputBlocked = false;
        }

        // The pause button opens the menu in the display's Update, after the scripts that run before it in the
        // frame: none may take the tap's lift, nor the same finger slid off the button, as the match's.
        [Test]
        public void TheFingerThatTapsThePauseButtonIsTheMenusFromTheFrameItGoesDown()
        {
            // The match-result panel hides the display, and the pause button with it; no throw begins on the button.
            Func<MatchRig, Reader>[] makers = { RoundResult, WaitWindow, Opening, FoulNotice, Rubbing, SpinDial,
                                                AimDrag };
            foreach (Func<MatchRig, Reader> make in makers)
            {
                foreach (bool slidOff in new[] { false, true })
                {
                    using (MatchRig rig = new MatchRig(8, 2))
                    {
                        Reader reader = make(rig);
                        string what = reader.name + (slidOff ? ": a finger slid off the pause button" : ": the tap");
                        rig.hud.ingameMenuPrefab = rig.Make("menu");

                        TouchPauseButton(iPhoneTouchPhase.Began);
                        reader.update();
                        rig.hud.Update();
                        if (slidOff)
                        {
                            Touch(iPhoneTouchPhase.Moved, reader);
                            reader.update();
                            rig.hud.Update();
                            Touch(reader.phase, reader);
                        }
                        else
                        {
                            TouchPauseButton(iPhoneTouchPhase.Ended);
                        }
                        reader.update();
                        Assert.IsFalse(reader.acted(), what);
                        rig.hud.Update();
                        Assert.AreEqual(slidOff ? 0 : -1, rig.hud.pauseState, what + ", the menu");
                        NativeClock.RunDelayedCalls();
                    }
                }
            }
            CameraSelector.touchInputBlocked = false;
        }

        [Test]
        public void AFingerIsTheMenusFromTheHandBackUntilItIsLiftedOrBeginsAgain()
        {
            NativeTouches.Clear();
            MatchTouches.HandBack();
            // Fingers 0 and 2 rest on the menu, finger 1 begins as it goes.
            NativeTouches.Set(0, (int)iPhoneTouchPhase.Moved, 10, 10);
            NativeTouches.Set(1, (int)iPhoneTouchPhase.Began, 20, 20);
            NativeTouches.Set(2, (int)iPhoneTouchPhase.Stationary, 30, 30);
            CameraSelector.touchInputBlocked = true;
            Assert.AreEqual("", Fingers(MatchTouches.Current()), "nothing while blocked");
            MatchTouches.HandBack();
            Assert.AreEqual("1", Fingers(MatchTouches.Current()), "only the finger beginning with the hand-back");

            // Finger 0 lifted and gone, finger 2 lifted and down again in the next frame.
            NativeTouches.Clear();
            NativeTouches.Set(0, (int)iPhoneTouchPhase.Ended, 10, 10);
            NativeTouches.Set(2, (int)iPhoneTouchPhase.Ended, 30, 30);
            Assert.AreEqual("", Fingers(MatchTouches.Current()), "lifting a menu's finger");
            NativeTouches.Clear();
            NativeTouches.Set(2, (int)iPhoneTouchPhase.Began, 30, 30);
            Assert.AreEqual("2", Fingers(MatchTouches.Current()), "a new touch of a menu's finger");
            NativeTouches.Clear();
            Assert.AreEqual("", Fingers(MatchTouches.Current()));
            NativeTouches.Set(0, (int)iPhoneTouchPhase.Moved, 10, 10);
            Assert.AreEqual("0", Fingers(MatchTouches.Current()), "a finger once gone is free");
            NativeTouches.Clear();
        }

        // A swipe begun on the title's menus and still going when the match level loads.
        [Test]
        public void AFingerDownWhenTheMatchLevelLoadsIsTheMenus()
        {
            using (MatchRig rig = new MatchRig(8, 2))
            {
                NativeTouches.Set(3, (int)iPhoneTouchPhase.Moved, 150, 200);
                CameraSelector.touchInputBlocked = true;
                rig.Make("the loaded level's controller").AddComponent("GameControlScript");
                Assert.IsFalse(CameraSelector.touchInputBlocked, "the new match takes touches");
                NativeTouches.Set(3, (int)iPhoneTouchPhase.Ended, 100, 200);
                Assert.AreEqual("", Fingers(MatchTouches.Current()), "the swipe's finger");
                NativeTouches.Clear();
                NativeTouches.Set(3, (int)iPhoneTouchPhase.Began, 100, 200);
                Assert.AreEqual("3", Fingers(MatchTouches.Current()), "the next touch");
            }
        }

        static string Fingers(iPhoneTouch[] touches)
        {
            string ids = "";
            foreach (iPhoneTouch touch in touches)
                ids += touch.fingerId;
            return ids;
        }
    }
}
