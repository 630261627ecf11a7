using TavikEngine;
using TavikTests;

namespace RockTests
{
    public class SceneScriptTests
    {
        [Test]
        public void AShadowBlobFadesWithItsTargetsHeightAndStaysOnTheGround()
        {
            using (RockScene scene = new RockScene())
            {
                GameObject rock = scene.Make("rock", new Vector3(0, 1, 0));
                GameObject blob = scene.Make("blob", new Vector3(2, 5, 3), "MeshRenderer");
                blob.renderer.material = new Material(RockScene.ColourShader);
                blob.renderer.material.color = new Color(0.2f, 0.4f, 0.6f, 0.9f);
                ShadowBlobFade fade = (ShadowBlobFade)blob.AddComponent("ShadowBlobFade");
                fade.target = rock.transform;
                fade.baseHeight = 1f;
                fade.Start();
                Assert.AreEqual(0f, blob.renderer.material.color.a, "invisible at start");
                Assert.IsTrue(blob.renderer.enabled, "shown again");

                // target height, offset, alpha
                float[,] cases = { { 1f, 0f, 1f }, { 1.5f, 0f, 0f }, { 0.75f, 0f, 1.5f }, { 1.25f, -0.4f, 0.1f } };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    rock.transform.position = new Vector3(0, cases[row, 0], 0);
                    blob.SendMessage("SetAlphaOffset", cases[row, 1]);
                    fade.Update();
                    Color colour = blob.renderer.material.color;
                    RockCheck.Near(cases[row, 2], colour.a, 1e-6f, "alpha at height " + cases[row, 0]);
                    Assert.AreEqual(new Color(0.2f, 0.4f, 0.6f, colour.a), colour, "colour kept");
                }
                fade.LateUpdate();
                Assert.AreEqual(new Vector3(2, 1, 3), blob.transform.position, "pinned to the base height");
            }
        }

        [Test]
        public void TheZoomEasesTheCameraToTheFullViewAndLeaves()
        {
            using (RockScene scene = new RockScene())
            {
                GameObject holder = scene.Make("camera", new Vector3(0, 1, 2), "Camera");
                CameraZoomTransition zoom = (CameraZoomTransition)holder.AddComponent("CameraZoomTransition");
                Assert.IsFalse(zoom.useGUILayout, "no automatic layout");
                zoom.enabled = false;
                zoom.Start();
                Assert.AreEqual(2f, zoom.rate);

                RockScene.Frame(0.125);
                zoom.Update();
                Camera view = holder.camera;
                float t = 0.25f * 0.25f * (3f - 2f * 0.25f);
                RockCheck.Near(10.5221f + (17.88776f - 10.5221f) * t, holder.transform.localPosition.x, 1e-4f, "x");
                Assert.AreEqual(1f, holder.transform.localPosition.y, "y kept");
                Assert.AreEqual(2f, holder.transform.localPosition.z, "z kept");
                RockCheck.Near(13.06997f + (5.85f - 13.06997f) * t, view.orthographicSize, 1e-4f, "size");
                RockCheck.Near(0.25f + 0.75f * t, view.rect.width, 1e-5f, "width");
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(zoom != null, "still easing");

                // A long frame overshoots the progress; the end values hold.
                RockScene.Frame(0.3);
                zoom.Update();
                RockScene.Frame(0.3);
                zoom.Update();
                Assert.IsTrue(zoom.progress > 1f, "overshoot");
                RockCheck.Near(17.88776f, holder.transform.localPosition.x, 1e-4f, "end x");
                RockCheck.Near(5.85f, view.orthographicSize, 1e-5f, "end size");
                Assert.AreEqual(new Rect(0, 0, 1, 1), view.rect, "full view");
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(zoom == null, "removed after the duration");
            }
        }

        [Test]
        public void FollowersTrackTheirTargets()
        {
            using (RockScene scene = new RockScene())
            {
                GameObject target = scene.Make("target", new Vector3(4, 0, 0));
                FollowTarget follower = (FollowTarget)scene.Make("follower", Vector3.zero, "FollowTarget")
                                            .GetComponent("FollowTarget");
                follower.target = target;
                follower.offset = new Vector3(0, 2, -1);
                follower.LateUpdate();
                Assert.AreEqual(new Vector3(4, 2, -1), follower.transform.position);

                LookAtTarget looker = (LookAtTarget)scene.Make("looker", Vector3.zero, "LookAtTarget")
                                          .GetComponent("LookAtTarget");
                looker.target = target.transform;
                looker.LateUpdate();
                Vector3 forward = looker.transform.forward;
                RockCheck.Near(1f, forward.x, 1e-5f, "looks along +x");
            }
        }

        [Test]
        public void ARandomPushLandsInThePositiveQuadrantAboutOnceIn200Steps()
        {
            using (RockScene scene = new RockScene())
            {
                Rigidbody body = scene.Body("pushed", Vector3.zero, 1);
                RandomPush push = (RandomPush)body.gameObject.AddComponent("RandomPush");
                push.enabled = false;
                Random.seed = 7;
                int pushes = 0;
                for (int step = 0; step < 4000; ++step)
                {
                    Vector3 before = body.velocity;
                    push.FixedUpdate();
                    NativePhysics.Step(1);
                    Vector3 change = body.velocity - before;
                    if (change == Vector3.zero)
                        continue;
                    ++pushes;
                    Assert.AreEqual(0f, change.y, "horizontal");
                    Assert.IsTrue(change.x >= 0 && change.z >= 0 && change.x <= 10f && change.z <= 10f,
                                  "at most 500 along +x and +z over one step: " + change);
                }
                Assert.IsTrue(pushes >= 5 && pushes <= 40, "about one in 200 steps: " + pushes);
            }
        }

        [Test]
        public void TheClockLineShowsTheGameTimeOnceASecond()
        {
            using (RockScene scene = new RockScene())
            {
                RockScene.Advance(3.0);
                HudClockText clock = (HudClockText)scene.Make("clock", Vector3.zero, "HudClockText")
                                         .GetComponent("HudClockText");
                clock.enabled = false;
                clock.Start();
                GUI_HUD.SetSlotText("", 9);
                for (int frame = 0; frame < 3; ++frame)
                {
                    RockScene.Frame(0.3);
                    clock.Update();
                    Assert.AreEqual("", GUI_HUD.messageText, "within the interval");
                }
                RockScene.Frame(0.3);
                clock.Update();
                Assert.AreEqual(Mathf.Round(Time.time).ToString(), GUI_HUD.messageText, "time since the start of the run");
                Assert.IsTrue(Time.time > 4f && Time.time < 4.5f && GUI_HUD.messageText == "4", "rounded: " + Time.time);
                Assert.AreEqual(Time.time, clock.lastUpdate);
            }
        }
    }
}
