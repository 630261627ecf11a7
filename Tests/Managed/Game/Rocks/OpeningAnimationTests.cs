using TavikEngine;
using TavikTests;

namespace RockTests
{
    public class OpeningAnimationTests
    {
        const int Ended = 3;

        sealed class Opening
        {
            public GameControlScript controller;
            public GUI_HUD hud;
            public Camera mainCamera;
            public OpeningAnimationControlScript script;
        }

        static Opening Make(RockScene scene)
        {
            Opening made = new Opening();
            made.controller = scene.Controller();
            made.controller.paused = true;
            made.hud = made.controller.hud;
            GameObject camera = scene.Make("main camera", Vector3.zero, "Camera");
            camera.tag = "MainCamera";
            made.mainCamera = camera.camera;
            made.script = (OpeningAnimationControlScript)scene.Make("opening", Vector3.zero)
                              .AddComponent("OpeningAnimationControlScript");
            made.script.enabled = false;
            made.script.showAfterIntro = scene.Make("after intro", Vector3.zero);
            made.script.showAfterIntro.active = false;
            made.script.Start();
            return made;
        }

        static void RunFor(Opening opening, float seconds)
        {
            float end = Time.time + seconds - 1e-4f;
            while (Time.time < end)
            {
                RockScene.Frame(0.05);
                if (opening.script != null)
                    opening.script.Update();
                NativeClock.RunDelayedCalls();
            }
        }

        [Test]
        public void WithoutATouchTheMatchStartsAfterTheIntro()
        {
            using (RockScene scene = new RockScene())
            {
                Opening opening = Make(scene);
                Assert.AreSame(opening.controller, opening.script.controller);
                Assert.AreSame(opening.hud, opening.script.hud);
                Assert.AreSame(opening.mainCamera, opening.script.mainCamera);
                Assert.IsFalse(opening.mainCamera.enabled, "main camera off during the intro");

                RunFor(opening, 6.45f);
                Assert.IsTrue(opening.controller.paused, "paused during the intro");
                RunFor(opening, 0.05f);
                Assert.IsFalse(opening.controller.paused, "started at 6.5 s");
                Assert.IsTrue(opening.mainCamera.enabled, "main camera back");
                ScreenFadeOverlay flash = (ScreenFadeOverlay)opening.hud.GetComponent("ScreenFadeOverlay");
                Assert.IsNotNull(flash, "the display flashes");
                Assert.AreEqual(0.15f, flash.riseTime);
                Assert.AreEqual(0.8f, flash.fallTime);
                Assert.IsFalse(flash.destroyObjectWhenDone);
                Assert.IsFalse(opening.script.showAfterIntro.active, "not yet");
                RunFor(opening, 0.1f);
                Assert.IsTrue(opening.script.showAfterIntro.active, "shown 0.1 s later");
            }
        }

        [Test]
        public void ALiftedFingerSkipsTheIntro()
        {
            using (RockScene scene = new RockScene())
            {
                Opening opening = Make(scene);
                GameObject after = opening.script.showAfterIntro;
                RunFor(opening, 2f);
                NativeTouches.Set(0, Ended, 100, 100);
                NativeTouches.Set(1, Ended, 200, 100);
                opening.script.Update();
                NativeTouches.Clear();
                Assert.IsFalse(opening.controller.paused, "the match starts at once");
                Assert.IsFalse(opening.mainCamera.enabled, "the camera waits 0.1 s");
                RunFor(opening, 0.1f);
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(opening.mainCamera.enabled, "camera back");
                Assert.IsTrue(opening.script == null, "the opening object is gone");
                RunFor(opening, 6f);
                Assert.IsFalse(after.active, "the intro's end never comes");
                Assert.IsNull(opening.hud.GetComponent("ScreenFadeOverlay"), "no flash");
            }
        }
    }
}
