using System;
using TavikEngine;
using TavikTests;

namespace GameBehaviourTests
{
    public class SmallBehaviourTests
    {
        [Test]
        public void DeviceSettingsAreAppliedAtStartAndKeptAfterTheScene()
        {
            bool savedOrientation = iPhoneSettings.verticalOrientation;
            bool savedDarken = iPhoneSettings.screenCanDarken;
            // screenCanDarken, verticalOrientation
            bool[,] cases = { { false, false }, { true, true }, { false, true }, { true, false } };
            for (int row = 0; row < cases.GetLength(0); ++row)
            {
                string what = "case " + row;
                iPhoneSettings.screenCanDarken = !cases[row, 0];
                iPhoneSettings.verticalOrientation = !cases[row, 1];
                GameObject scene = new GameObject("device settings");
                DeviceSettingsInit settings = (DeviceSettingsInit)scene.AddComponent(typeof(DeviceSettingsInit));
                settings.screenCanDarken = cases[row, 0];
                settings.verticalOrientation = cases[row, 1];
                Assert.IsTrue(settings.useGUILayout, what + " layout on before start");
                settings.Start();
                Assert.AreEqual(cases[row, 0], iPhoneSettings.screenCanDarken, what + " dimming");
                Assert.AreEqual(cases[row, 1], iPhoneSettings.verticalOrientation, what + " layout");
                Assert.AreEqual(cases[row, 1], Screen.height > Screen.width, what + " screen follows the layout");
                Assert.IsFalse(settings.useGUILayout, what + " automatic GUI layout off");
                TavikEngine.Object.DestroyImmediate(scene);
                Assert.AreEqual(cases[row, 0], iPhoneSettings.screenCanDarken, what + " dimming kept");
                Assert.AreEqual(cases[row, 1], iPhoneSettings.verticalOrientation, what + " layout kept");
            }
            iPhoneSettings.verticalOrientation = savedOrientation;
            iPhoneSettings.screenCanDarken = savedDarken;
        }

        // An object with a child named as the toggle's child, whose renderer starts `shown`.
        static GameObject WithChild(string name, string childName, bool shown)
        {
            GameObject parent = new GameObject(name);
            GameObject child = new GameObject(childName);
            child.transform.parent = parent.transform;
            Renderer renderer = (Renderer)child.AddComponent("MeshRenderer");
            renderer.enabled = shown;
            return parent;
        }

        static bool Shown(GameObject parent)
        {
            return parent.transform.Find(ChildRendererToggle.ChildName).gameObject.renderer.enabled;
        }

        [Test]
        public void TriggerShowsAndHidesTheChildOfTheEnteringObjectOnly()
        {
            GameObject trigger = WithChild("trigger", ChildRendererToggle.ChildName, false);
            ChildRendererToggle toggle = (ChildRendererToggle)trigger.AddComponent(typeof(ChildRendererToggle));
            GameObject rock = WithChild("rock", ChildRendererToggle.ChildName, false);
            Collider rockCollider = (Collider)rock.AddComponent("BoxCollider");

            toggle.OnTriggerEnter(rockCollider);
            Assert.IsTrue(Shown(rock), "shown on entering");
            Assert.IsFalse(Shown(trigger), "the trigger's own child is never switched");
            toggle.OnTriggerEnter(rockCollider);
            Assert.IsTrue(Shown(rock), "entering again keeps it shown");
            toggle.OnTriggerExit(rockCollider);
            Assert.IsFalse(Shown(rock), "hidden on leaving");
            Assert.IsFalse(Shown(trigger), "the trigger's own child stays");

            // Without a child of that name nothing changes; a child of another name is not switched.
            GameObject stranger = WithChild("stranger", "Other", true);
            Collider strangerCollider = (Collider)stranger.AddComponent("BoxCollider");
            toggle.OnTriggerEnter(strangerCollider);
            toggle.OnTriggerExit(strangerCollider);
            Assert.IsTrue(stranger.transform.Find("Other").gameObject.renderer.enabled, "other child untouched");

            // A child of that name without a renderer fails on the renderer access.
            GameObject bare = new GameObject("bare");
            new GameObject(ChildRendererToggle.ChildName).transform.parent = bare.transform;
            Collider bareCollider = (Collider)bare.AddComponent("BoxCollider");
            Assert.Throws<NullReferenceException>(() => toggle.OnTriggerEnter(bareCollider), "entering");
            Assert.Throws<NullReferenceException>(() => toggle.OnTriggerExit(bareCollider), "leaving");

            foreach (GameObject made in new[] { trigger, rock, stranger, bare })
                TavikEngine.Object.DestroyImmediate(made);
        }

        [Test]
        public void PhysicsTriggerMessagesReachTheToggle()
        {
            GameObject trigger = new GameObject("trigger zone");
            BoxCollider zone = (BoxCollider)trigger.AddComponent("BoxCollider");
            zone.isTrigger = true;
            trigger.AddComponent(typeof(ChildRendererToggle));
            GameObject rock = WithChild("sliding rock", ChildRendererToggle.ChildName, false);
            rock.transform.position = new Vector3(0, 0, -3);
            rock.AddComponent("BoxCollider");
            Rigidbody body = (Rigidbody)rock.AddComponent("Rigidbody");
            body.useGravity = false;

            NativePhysics.Step(2);
            Assert.IsFalse(Shown(rock), "outside the trigger");
            body.position = Vector3.zero;
            NativePhysics.Step(2);
            Assert.IsTrue(Shown(rock), "inside the trigger");
            body.position = new Vector3(0, 0, 3);
            NativePhysics.Step(2);
            Assert.IsFalse(Shown(rock), "left the trigger");

            TavikEngine.Object.DestroyImmediate(rock);
            TavikEngine.Object.DestroyImmediate(trigger);
        }

        [Test]
        public void TimedDestroyRemovesTheWholeObjectAfterItsDelay()
        {
            GameObject holder = new GameObject("short lived");
            GameObject child = new GameObject("short lived child");
            child.transform.parent = holder.transform;
            Renderer renderer = (Renderer)holder.AddComponent("MeshRenderer");
            TimedDestroy timed = (TimedDestroy)holder.AddComponent(typeof(TimedDestroy));
            Assert.AreEqual(5f, timed.delay, "default delay");
            timed.delay = 1f;

            NativeClock.ResetTime();
            timed.Start();
            for (int frame = 0; frame < 8; ++frame)
            {
                NativeClock.AdvanceRealTime(0.1);
                NativeClock.NextFrame();
            }
            NativeClock.RunDelayedCalls();
            Assert.IsTrue(holder != null && timed != null, "alive before the delay");

            for (int frame = 0; frame < 5; ++frame)
            {
                NativeClock.AdvanceRealTime(0.1);
                NativeClock.NextFrame();
            }
            NativeClock.RunDelayedCalls();
            Assert.IsTrue(holder == null, "the game object is gone");
            Assert.IsTrue(child == null, "with its children");
            Assert.IsTrue(renderer == null && timed == null, "with its components");
            NativeClock.ResetTime();
        }
    }
}
