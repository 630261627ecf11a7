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
            controller.markerPrefab = Marker();
            controller.foulNoticePrefab = Make("foul notice");
            controller.rockPrefabs[0] = RockPrefab("rock A");
            controller.rockPrefabs[1] = RockPrefab("rock B");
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

        // The aiming marker with the children its throw control and spin dial look for.
        public GameObject Marker()
        {
            GameObject marker = Make("marker");
            Child(marker, ThrowControl.AimPointName);
            GameObject dial = Child(marker, "TouchAimRotator");
            TouchAimRotator rotator = (TouchAimRotator)dial.AddComponent("TouchAimRotator");
            rotator.negativeArrow = Child(dial, "negative arrow");
            rotator.positiveArrow = Child(dial, "positive arrow");
            ThrowControl control = (ThrowControl)marker.AddComponent("ThrowControl");
            control.touchHighlight = Child(marker, "highlight");
            control.touchHighlight.AddComponent("MeshRenderer");
            return marker;
        }

        GameObject Child(GameObject parent, string name)
        {
            GameObject child = new GameObject(name);
            child.transform.parent = parent.transform;
            return child;
        }

        GameObject RockPrefab(string name)
        {
            GameObject holder = Make(name);
            GameObject body = Child(holder, GameControlScript.RockBodyName);
            body.AddComponent("Rigidbody");
            body.AddComponent("rockStats");
            return holder;
        }

        public GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            this.made.Add(made);
            return made;
        }

        // The round's rock in the slot, its body and state.
        public rockStats Rock(int slot)
        {
            return controller.rockStates[slot];
        }

        public Transform Body(int slot)
        {
            return controller.rocks[slot].transform.Find(GameControlScript.RockBodyName);
        }

        // The controller's frame, then the end-of-frame pass that carries out delayed destruction.
        public void Frame()
        {
            controller.Update();
            NativeClock.RunDelayedCalls();
        }

        // Plays one throw to state 5: on from the previous throw when there was one, the rock appears, is
        // released, slides and settles.
        public void Throw()
        {
            if (controller.state == 5)
                Frame();
            Assert.AreEqual(0, controller.state, "a throw starts in state 0");
            Frame();
            Assert.AreEqual(1, controller.state, "aiming");
            FinishThrow();
        }

        // From aiming to state 5.
        public void FinishThrow()
        {
            controller.AdvanceState();
            Frame();
            Assert.AreEqual(3, controller.state, "sliding");
            Frame();
            Assert.AreEqual(4, controller.state, "settled");
            controller.AdvanceState();
        }

        // From state 5 to the aiming of the next throw.
        public void PrepareNextThrow()
        {
            Frame();
            Assert.AreEqual(0, controller.state, "the next throw");
            Frame();
            Assert.AreEqual(1, controller.state, "aiming");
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
            for (int finger = 0; finger < CameraSelector.fingerOnThrowBox.Length; ++finger)
                CameraSelector.fingerOnThrowBox[finger] = false;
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
            ScriptFrames.RestartClock();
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
