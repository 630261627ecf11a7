using System;
using TavikEngine;
using TavikTests;

namespace RockTests
{
    // Objects made by one test, destroyed when it ends, with the clock and the touches reset.
    public sealed class RockScene : SceneObjects
    {
        public RockScene()
        {
            foreach (string tag in new string[] { RockTags.InPlay, RockTags.SideA, RockTags.SideB })
                NativeTags.Register(tag);
            NativeTouches.Clear();
            // The two frames after a reset step by a fixed amount; later ones follow the real clock.
            ScriptFrames.RestartClock();
        }

        // The object carrying the match controller, found by its tag, with what the rock scripts reach
        // through it and what its start looks up: zones, the orbit camera, the display and the foul notice.
        public GameControlScript Controller()
        {
            GameObject holder = Make("controller", Vector3.zero);
            holder.tag = RockTags.Controller;
            GameControlScript controller = (GameControlScript)holder.AddComponent("GameControlScript");
            controller.targetZone = Make("target zone", new Vector3(0, 0, 50), "BoxCollider").collider;
            controller.stopZoneA = Make("stop zone A", new Vector3(0, 0, 60), "BoxCollider").collider;
            controller.stopZoneB = Make("stop zone B", new Vector3(0, 0, 70), "BoxCollider").collider;
            controller.orbitCamera = (SmoothedAccelerometerTiltControl)Make(CameraSelector.MatchCameraName, Vector3.zero)
                                         .AddComponent("SmoothedAccelerometerTiltControl");
            controller.orbitCamera.enabled = false;
            controller.hud = (GUI_HUD)Make("GUI_HUD", Vector3.zero).AddComponent("GUI_HUD");
            controller.hud.enabled = false;
            controller.foulNoticePrefab = Make("foul notice", Vector3.zero);
            return controller;
        }

        // A rock body of mass 1 without gravity, with a renderer and the rock state, carrying the tag.
        public rockStats Rock(string tag, Vector3 position)
        {
            Rigidbody body = Body("rock", position, 1);
            GameObject rock = body.gameObject;
            rock.tag = tag;
            ((Renderer)rock.AddComponent("MeshRenderer")).material = new Material(ColourShader);
            return (rockStats)rock.AddComponent("rockStats");
        }

        public const string ColourShader =
            "Shader \"Tests/Rock\" { Properties { _Color (\"Main Color\", Color) = (1,1,1,1) } " +
            "SubShader { Pass { Color [_Color] } } }";

        // Moves game time on by at least that many seconds, in frames no longer than a quarter second.
        public static void Advance(double seconds)
        {
            double end = Time.time + seconds - 1e-6;
            while (Time.time < end)
            {
                NativeClock.AdvanceRealTime(Math.Min(end - Time.time + 1e-6, 0.25));
                NativeClock.NextFrame();
            }
        }

        // One frame of that length (at most a third of a second counts).
        public static void Frame(double seconds)
        {
            NativeClock.AdvanceRealTime(seconds);
            NativeClock.NextFrame();
        }

        public override void Dispose()
        {
            NativeTouches.Clear();
            NativeInput.Reset();
            // No finger down: frees the block and every finger.
            MatchTouches.HandBack();
            for (int finger = 0; finger < CameraSelector.fingerOnThrowBox.Length; ++finger)
                CameraSelector.fingerOnThrowBox[finger] = false;
            base.Dispose();
        }
    }

    public static class RockCheck
    {
        public static void Near(float expected, float actual, float tolerance, string what)
        {
            if (!(Math.Abs(expected - actual) <= tolerance))
                throw new AssertionException(string.Format("{0}: expected {1} but was {2}", what, expected, actual));
        }
    }
}
