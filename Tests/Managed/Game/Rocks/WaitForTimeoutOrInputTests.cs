using TavikEngine;
using TavikTests;

namespace RockTests
{
    public class WaitForTimeoutOrInputTests
    {
        const int Moved = 1, Ended = 3;

        // The window as the controller adds it after a throw: controller in state 4, time-out 2 s.
        static WaitForTimeoutOrInput Window(RockScene scene, GameControlScript controller)
        {
            controller.state = 4;
            WaitForTimeoutOrInput window =
                (WaitForTimeoutOrInput)controller.gameObject.AddComponent("WaitForTimeoutOrInput");
            window.enabled = false;
            window.controller = controller;
            window.timeout = 2.0f;
            GUI_HUD.SetSlotText("before", 9);
            window.Start();
            return window;
        }

        // Frames of 0.05 s up to that time since the window's start, updating it and resuming routines.
        static void RunUntil(WaitForTimeoutOrInput window, float since)
        {
            while (window != null && Time.time < window.startTime + since - 1e-4f)
            {
                RockScene.Frame(0.05);
                window.Update();
                NativeClock.RunDelayedCalls();
            }
        }

        [Test]
        public void TheCountdownShowsTheWholeSecondsLeft()
        {
            // throw index, text from 0.1 s, from 1.05 s; the routine's last count (0, at 2.0 s) is cleared
            // by its end in the same step
            object[,] cases = {
                { 3, "Next throw in 2 s", "Next throw in 1 s" },
                { 14, "Round ends in 2 s", "Round ends in 1 s" },
            };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                using (RockScene scene = new RockScene())
                {
                    GameControlScript controller = scene.Controller();
                    controller.rocksPerRound = 15;
                    controller.throwIndex = (int)cases[row, 0];
                    WaitForTimeoutOrInput window = Window(scene, controller);
                    float[] times = { 0.09f, 0.11f, 1.04f, 1.06f, 1.99f, 2.01f };
                    string[] texts = { "before", (string)cases[row, 1], (string)cases[row, 1], (string)cases[row, 2],
                                       (string)cases[row, 2], "" };
                    for (int i = 0; i < times.Length; ++i)
                    {
                        while (Time.time < window.startTime + times[i])
                        {
                            RockScene.Frame(0.01);
                            NativeClock.RunDelayedCalls();
                        }
                        Assert.AreEqual(texts[i], GUI_HUD.messageText, "at " + times[i] + " s");
                    }
                }
            }
        }

        [Test]
        public void WithoutTouchesTheWindowClosesAfterTheTimeOut()
        {
            using (RockScene scene = new RockScene())
            {
                GameControlScript controller = scene.Controller();
                WaitForTimeoutOrInput window = Window(scene, controller);
                RunUntil(window, 2.0f);
                Assert.IsTrue(window != null, "open at 2 s");
                Assert.AreEqual(4, controller.state);
                RockScene.Frame(0.05);
                window.Update();
                Assert.AreEqual(5, controller.state, "the state advanced once");
                Assert.AreEqual("", GUI_HUD.messageText, "countdown line cleared");
                window.Update();
                Assert.AreEqual(5, controller.state, "not twice");
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(window == null, "removed");
            }
        }

        [Test]
        public void ALiftedFingerClosesTheWindowOnceArmed()
        {
            using (RockScene scene = new RockScene())
            {
                GameControlScript controller = scene.Controller();
                WaitForTimeoutOrInput window = Window(scene, controller);
                NativeTouches.Set(0, Ended, 100, 100);
                RunUntil(window, 0.2f);
                Assert.IsFalse(window.armed, "not armed within 0.2 s");
                RockScene.Frame(0.05);
                window.Update();
                Assert.IsTrue(window.armed, "armed after 0.2 s");
                Assert.AreEqual(10000f, window.armDelay);
                Assert.AreEqual(4, controller.state, "a finger lifted before arming was ignored");

                NativeTouches.Clear();
                NativeTouches.Set(1, Moved, 100, 100);
                window.Update();
                Assert.AreEqual(4, controller.state, "a moving finger does not close it");
                NativeTouches.Set(2, Ended, 100, 100);
                NativeTouches.Set(3, Ended, 200, 100);
                window.Update();
                Assert.AreEqual(5, controller.state, "two fingers lifted together advance once");
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(window == null, "removed with its countdown");
                GUI_HUD.SetSlotText("later", 9);
                RockScene.Advance(2.5);
                NativeClock.RunDelayedCalls();
                Assert.AreEqual("later", GUI_HUD.messageText, "the countdown ended with the window");
            }
        }
    }
}
