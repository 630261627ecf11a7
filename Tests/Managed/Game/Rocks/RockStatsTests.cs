using TavikEngine;
using TavikTests;

namespace RockTests
{
    public class RockStatsTests
    {
        const string FadedShader = "Shader \"Faded Rock\" { SubShader { Pass { Color (1,1,1,0.5) } } }";


        static rockStats Started(RockScene scene, string tag, Vector3 position)
        {
            rockStats rock = scene.Rock(tag, position);
            rock.Start();
            return rock;
        }

        [Test]
        public void TheStartFindsTheControllerAndTurnsTheRockWithinAQuarterTurn()
        {
            using (RockScene scene = new RockScene())
            {
                GameControlScript controller = scene.Controller();
                Random.seed = 11;
                float smallest = 360, largest = -360;
                for (int i = 0; i < 20; ++i)
                {
                    rockStats rock = scene.Rock(RockTags.SideA, new Vector3(i, 0, 0));
                    Assert.IsFalse(rock.useGUILayout, "no automatic layout");
                    RockScene.Frame(0.05);
                    rock.Start();
                    Assert.AreSame(controller, rock.controller);
                    Assert.IsTrue(rock.started);
                    Assert.AreEqual((float)i, rock.lastX);
                    Assert.AreEqual(Time.time, rock.startTime);
                    Vector3 forward = rock.transform.forward;
                    Assert.IsTrue(forward.z >= -1e-6f && System.Math.Abs(forward.y) < 1e-6f, "yaw within 90: " + forward);
                    float yaw = Mathf.Atan2(forward.x, forward.z) * 57.29578f;
                    smallest = Mathf.Min(smallest, yaw);
                    largest = Mathf.Max(largest, yaw);
                }
                Assert.IsTrue(smallest < -30 && largest > 30, "random yaws on both sides");
            }
        }

        [Test]
        public void OnlyMovementAlongXIsReportedAndOnlyInPlay()
        {
            using (RockScene scene = new RockScene())
            {
                GameControlScript controller = scene.Controller();
                rockStats rock = Started(scene, RockTags.SideA, new Vector3(1, 0, 0));
                // new position, moved, reports so far
                object[,] cases = {
                    { new Vector3(1, 0, 0), false, 0 }, { new Vector3(1.001f, 0, 0), true, 1 },
                    { new Vector3(1.001f, 3, 4), false, 1 }, { new Vector3(0.5f, 3, 4), true, 2 },
                };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    rock.transform.position = (Vector3)cases[row, 0];
                    rock.FixedUpdate();
                    rock.Update();
                    Assert.AreEqual((bool)cases[row, 1], rock.movedThisFrame, "row " + row);
                    Assert.AreEqual((int)cases[row, 2], controller.motionReports, "row " + row);
                }
                rock.inPlay = false;
                rock.transform.position = new Vector3(9, 0, 0);
                rock.FixedUpdate();
                rock.Update();
                Assert.AreEqual(2, controller.motionReports, "out of play: no report");
            }
        }

        [Test]
        public void AFrameWithoutAPhysicsStepKeepsTheLastComparison()
        {
            using (RockScene scene = new RockScene())
            {
                GameControlScript controller = scene.Controller();
                rockStats rock = Started(scene, RockTags.SideA, new Vector3(1, 0, 0));
                // moved by the step before the frame (none: no step ran), moved, reports so far
                object[,] cases = {
                    { 0.5f, true, 1 }, { null, true, 2 }, { null, true, 3 }, { 0f, false, 3 }, { null, false, 3 },
                    { 0.25f, true, 4 },
                };
                for (int row = 0; row < cases.GetLength(0); ++row)
                {
                    if (cases[row, 0] != null)
                    {
                        rock.transform.position += new Vector3((float)cases[row, 0], 0, 0);
                        rock.FixedUpdate();
                    }
                    rock.Update();
                    Assert.AreEqual((bool)cases[row, 1], rock.movedThisFrame, "row " + row);
                    Assert.AreEqual((int)cases[row, 2], controller.motionReports, "row " + row);
                }
            }
        }

        // Frames of the player loop at a repeating pattern of frame times: the fixed steps that are due (one
        // every 0.02 s of game time), then the rock's and the controller's frame updates.
        static void PlayFrames(GameControlScript controller, rockStats rock, double[] frameTimes,
                               ref double time, int frames, System.Action<int> check)
        {
            for (int frame = 0; frame < frames; ++frame)
            {
                int before = (int)System.Math.Floor(time / 0.02 + 1e-9);
                time += frameTimes[frame % frameTimes.Length];
                int steps = (int)System.Math.Floor(time / 0.02 + 1e-9) - before;
                if (steps > 0)
                    NativePhysics.Step(steps);
                rock.Update();
                controller.Update();
                NativeClock.RunDelayedCalls();
                check(frame);
            }
        }

        [Test]
        public void ASlidingRockStaysInPlayAndKeepsTheControllerWaitingAtEveryFrameTime()
        {
            NativeShaders.AddShaderNamed(FadedShader, RockColourMaterial.OutOfPlayShaderName);
            double[][] patterns = { new double[] { 0.033 }, new double[] { 0.0165 }, new double[] { 0.0165, 0.045, 0.007 } };
            foreach (double[] frameTimes in patterns)
            {
                string what = "frame times " + string.Join(", ", System.Array.ConvertAll(frameTimes, t => t.ToString()));
                using (RockScene scene = new RockScene())
                {
                    GameControlScript controller = scene.Controller();
                    // The rock slides along x through a stop zone that holds its whole path.
                    controller.stopZoneA.isTrigger = true;
                    controller.stopZoneA.transform.position = new Vector3(3, 0, 0);
                    controller.stopZoneA.transform.localScale = new Vector3(20, 4, 4);
                    rockStats rock = Started(scene, RockTags.SideB, new Vector3(1, 0, 0));
                    rock.rigidbody.velocity = new Vector3(2, 0, 0);
                    // The controller's start (it pauses until the opening ends), then the sliding state.
                    NativeClock.RunDelayedCalls();
                    controller.paused = false;
                    controller.state = 3;
                    controller.boostZone = (TouchForceZone)controller.gameObject.AddComponent("TouchForceZone");
                    controller.boostZone.enabled = false;
                    // The frame of the release: the step that applied the throw moved the rock.
                    NativePhysics.Step(1);
                    rock.Update();
                    double time = 0.02;
                    PlayFrames(controller, rock, frameTimes, ref time, 30, frame => {
                        Assert.IsTrue(rock.inPlay, "sliding, frame " + frame + ", " + what);
                        Assert.AreEqual(3, controller.state, "the controller waits, frame " + frame + ", " + what);
                        Assert.IsTrue(controller.boostZone != null, "the boost zone stays, frame " + frame + ", " + what);
                    });
                    Assert.IsTrue(rock.transform.position.x > 1.5f, "it slid, " + what);

                    // Once it stops it leaves play and the controller opens the waiting window.
                    rock.rigidbody.velocity = Vector3.zero;
                    PlayFrames(controller, rock, frameTimes, ref time, 12, frame => { });
                    Assert.IsFalse(rock.inPlay, "at rest in the stop zone, " + what);
                    Assert.AreEqual(4, controller.state, "all still, " + what);
                    Assert.IsTrue(controller.boostZone == null, "the boost zone is gone, " + what);
                }
            }
        }

        [Test]
        public void DistancesCountOnlyWhileInPlay()
        {
            using (RockScene scene = new RockScene())
            {
                scene.Controller();
                rockStats rock = Started(scene, RockTags.SideA, new Vector3(1, 2, 3));
                Vector3 point = new Vector3(4, 2, 7);
                Assert.AreEqual(5f, rock.DistanceTo(point));
                Assert.AreEqual(new Vector3(3, 0, 4), rock.OffsetToPoint(point));
                rock.inPlay = false;
                Assert.AreEqual(0f, rock.DistanceTo(point));
                Assert.AreEqual(Vector3.zero, rock.OffsetToPoint(point));
            }
        }

        [Test]
        public void TheTargetZoneSetsCountingOnceStarted()
        {
            using (RockScene scene = new RockScene())
            {
                GameControlScript controller = scene.Controller();
                rockStats rock = scene.Rock(RockTags.InPlay, Vector3.zero);
                rock.controller = controller;
                rock.OnTriggerEnter(controller.targetZone);
                Assert.IsFalse(rock.counting, "ignored before the start");
                rock.Start();
                rock.inGuardZone = true;
                rock.OnTriggerEnter(controller.stopZoneA);
                Assert.IsFalse(rock.counting, "another zone");
                rock.OnTriggerEnter(controller.targetZone);
                Assert.IsTrue(rock.counting, "entered");
                Assert.IsFalse(rock.inGuardZone, "the target zone is not the guard zone");
                rock.OnTriggerExit(controller.stopZoneA);
                Assert.IsTrue(rock.counting, "left another zone");
                rock.OnTriggerExit(controller.targetZone);
                Assert.IsFalse(rock.counting, "left");
            }
        }

        [Test]
        public void ARockAtRestInAStopZoneLeavesPlayWithCollisionsOffAndTheFadedLook()
        {
            NativeShaders.AddShaderNamed(FadedShader, RockColourMaterial.OutOfPlayShaderName);
            using (RockScene scene = new RockScene())
            {
                GameControlScript controller = scene.Controller();
                rockStats rock = Started(scene, RockTags.SideB, Vector3.zero);
                GameObject blob = scene.Make("blob", Vector3.zero, "MeshRenderer");
                blob.renderer.material = new Material(RockScene.ColourShader);
                blob.transform.parent = rock.transform;
                ShadowBlobFade fade = (ShadowBlobFade)blob.AddComponent("ShadowBlobFade");
                fade.enabled = false;

                rock.movedThisFrame = true;
                rock.OnTriggerStay(controller.stopZoneA);
                Assert.IsTrue(rock.inPlay, "a moving rock stays in play");
                rock.movedThisFrame = false;
                rock.OnTriggerStay(controller.targetZone);
                Assert.IsTrue(rock.inPlay, "not a stop zone");
                rock.OnTriggerStay(controller.stopZoneB);
                Assert.IsFalse(rock.inPlay, "at rest in a stop zone");
                Assert.IsFalse(rock.rigidbody.detectCollisions, "collisions off");
                Assert.IsTrue(rock.recoloured);
                Material look = rock.renderer.material;
                Assert.AreEqual(new Color(1, 1, 1, 0.5f), look.color, "half-transparent white");
                Assert.AreEqual(RockColourMaterial.OutOfPlayShaderName, look.shader.name);
                Assert.AreEqual(-0.4f, fade.alphaOffset, "the blob is dimmed");

                // Again, as a collision handler would: collisions follow the call, the look stays.
                fade.alphaOffset = 0;
                rock.StartCoroutine(rock.StopRoutine(true));
                Assert.IsTrue(rock.rigidbody.detectCollisions, "collisions set again");
                Assert.AreSame(look, rock.renderer.material, "no second look");
                Assert.AreEqual(1, rock.GetComponents(typeof(RockColourMaterial)).Length);
                Assert.AreEqual(0f, fade.alphaOffset, "no second broadcast");
                Assert.IsTrue(controller.orbitCamera.distance == 0f, "a settled rock leaves the camera alone");
            }
        }

        [Test]
        public void TheThrownRockLeavingPlayReleasesTheOrbitCamera()
        {
            using (RockScene scene = new RockScene())
            {
                GameControlScript controller = scene.Controller();
                rockStats rock = Started(scene, RockTags.InPlay, Vector3.zero);
                controller.orbitCamera.target = rock.transform;
                rock.StartCoroutine(rock.StopRoutine(false));
                Assert.AreEqual(6f, controller.orbitCamera.distance, "settle distance");
                Assert.AreEqual(90f, controller.orbitCamera.yaw, "settle yaw");
                RockScene.Frame(0.05);
                NativeClock.RunDelayedCalls();
                Assert.IsTrue(controller.orbitCamera.target == null, "no target after the settle wait");
            }
        }

        [Test]
        public void KnockingOutAProtectedRockOfTheOtherSideDuringAProtectedThrowIsAFoul()
        {
            // rock side, protected, side throwing, throw index, protected throws, foul
            object[,] cases = {
                { -1, true, 1, 0, 2, true }, { -1, true, -1, 0, 2, false }, { -1, false, 1, 0, 2, false },
                { 1, true, -1, 1, 2, true }, { 1, true, -1, 2, 2, false },
            };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                using (RockScene scene = new RockScene())
                {
                    GameControlScript controller = scene.Controller();
                    RockFoulRecorder restores = (RockFoulRecorder)controller.gameObject.AddComponent("RockFoulRecorder");
                    rockStats rock = Started(scene, (int)cases[row, 0] < 0 ? RockTags.SideA : RockTags.SideB, Vector3.zero);
                    rock.side = (int)cases[row, 0];
                    rock.isProtected = (bool)cases[row, 1];
                    controller.currentSide = (int)cases[row, 2];
                    controller.throwIndex = (int)cases[row, 3];
                    controller.protectedThrows = (int)cases[row, 4];
                    NativeLog.TakeReports();
                    rock.StartCoroutine(rock.StopRoutine(true));
                    bool foul = (bool)cases[row, 5];
                    string what = "row " + row;
                    Assert.AreEqual(foul, rock.inPlay, "stays in play after a foul, " + what);
                    Assert.AreEqual(foul, rock.inGuardZone, "guard flag, " + what);
                    Assert.AreEqual(foul ? 1 : 0, restores.calls, "the controller is told to restore the rocks, " + what);
                    Assert.AreEqual(foul, NativeLog.TakeReports().Contains(rockStats.FoulText), "logged, " + what);
                    Assert.AreEqual(!foul, rock.recoloured, "out-of-play look, " + what);
                }
            }
        }
    }
}

// Counts the foul messages that reach the controller's object.
public class RockFoulRecorder : TavikEngine.MonoBehaviour
{
    public int calls;

    public void RestoreAfterFoul()
    {
        calls += 1;
    }
}
