using System;
using System.Collections.Generic;
using TavikEngine;
using TavikTests;

namespace GameMatchTests
{
    // A match level built by hand: the tagged controller, the display on an object of its own, the target
    // and stop zones, the spawn point, the camera, a rock prefab per side and the aiming marker.
    sealed class MatchRig : IDisposable
    {
        public static readonly Color SideAColour = new Color(1, 0, 0, 1);
        public static readonly Color SideBColour = new Color(0, 0, 1, 1);
        public static readonly Color NeitherColour = new Color(0, 1, 0, 1);

        public readonly GameObject controllerObject;
        public readonly GameControlScript controller;
        public readonly GameObject hudObject;
        public readonly GUI_HUD hud;
        public readonly SmoothedAccelerometerTiltControl orbit;
        readonly List<GameObject> made = new List<GameObject>();

        // Options of the selected slot are written first, so that the controller's Awake reads them.
        public MatchRig(int rocksPerRound, int roundCount, bool start = true)
        {
            NativeTags.Register(RockTags.InPlay);
            NativeTags.Register(RockTags.SideA);
            NativeTags.Register(RockTags.SideB);
            NativeTouches.Clear();
            PlayerPrefs.SetInt(MenuLiterals.SelectedSlotKey, 2);
            PlayerPrefs.SetInt(MenuLiterals.RocksPerRoundPrefix + "2", rocksPerRound);
            PlayerPrefs.SetInt(MenuLiterals.RoundCountPrefix + "2", roundCount);

            controllerObject = Make("match controller");
            controllerObject.tag = RockTags.Controller;
            controller = (GameControlScript)controllerObject.AddComponent("GameControlScript");
            hudObject = Make("display");
            hud = (GUI_HUD)hudObject.AddComponent("GUI_HUD");

            GameObject camera = Make(CameraSelector.MatchCameraName);
            orbit = (SmoothedAccelerometerTiltControl)camera.AddComponent("SmoothedAccelerometerTiltControl");

            GameObject target = Make("target zone");
            target.transform.position = new Vector3(0, 0, 20);
            controller.targetZone = (Collider)target.AddComponent("BoxCollider");
            controller.spawnPoint = Make("spawn point").transform;
            controller.overviewAnchor = Make("overview").transform;
            controller.markerPrefab = Make("marker");
            controller.foulNoticePrefab = Make("foul notice");
            controller.sideNames = new string[] { "Red", "Blue" };
            controller.sideColours = new Color[] { SideAColour, SideBColour, NeitherColour };
            controller.panelColours = new Color[] { SideBColour, SideAColour, NeitherColour };
            controller.hud = hud;
            if (start)
                Start();
        }

        // The engine starts new scripts in the pass of delayed calls: the display, the controller, the camera.
        public void Start()
        {
            NativeClock.RunDelayedCalls();
        }

        public GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            this.made.Add(made);
            return made;
        }

        public void Dispose()
        {
            foreach (GameObject rock in controller.rocks)
            {
                if (rock)
                    TavikEngine.Object.DestroyImmediate(rock);
            }
            for (int i = made.Count - 1; i >= 0; --i)
            {
                if (made[i])
                    TavikEngine.Object.DestroyImmediate(made[i]);
            }
            NativeTouches.Clear();
        }
    }

    static class Touches
    {
        public static void None()
        {
            NativeTouches.Clear();
        }

        // One finger in the phase at the touch position (origin bottom left).
        public static void One(iPhoneTouchPhase phase, float x, float y)
        {
            NativeTouches.Clear();
            NativeTouches.Set(0, (int)phase, x, y);
        }
    }

    // Game time moved on in frames of 0.05 s, each with its pass of delayed calls (waits that end resume).
    static class GameClock
    {
        public static void Reset()
        {
            NativeClock.ResetTime();
            NativeClock.NextFrame();
            NativeClock.NextFrame();
        }

        public static void Run(double seconds)
        {
            for (double left = seconds; left > 1e-9; left -= 0.05)
            {
                NativeClock.AdvanceRealTime(System.Math.Min(0.05, left));
                NativeClock.NextFrame();
                NativeClock.RunDelayedCalls();
            }
        }
    }
}
