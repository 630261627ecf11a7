using System;
using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    // Input reads the host's input manager, whose keys the tests press and release through NativeInput.
    public class InputTests
    {
        const string InvalidKeyCode = "Invalid KeyCode enum.";

        // A frame of the given length on the host's clock, for the axes to move by.
        static void FrameOf(double seconds)
        {
            NativeClock.ResetTime();
            NativeClock.NextFrame();
            NativeClock.NextFrame();
            NativeClock.AdvanceRealTime(seconds);
            NativeClock.NextFrame();
            NativeInput.ProcessInput();
        }

        static void ExpectInvalidKeyCode(Func<bool> call, string what)
        {
            TavikException error = Assert.Throws<TavikException>(() => call(), what);
            Assert.AreEqual(InvalidKeyCode, error.Message, what);
        }

        [Test]
        public void KeyCodesOutsideOneTo529AreRefused()
        {
            NativeInput.Reset();
            foreach (int code in new[] { 0, 530, -1, int.MinValue, int.MaxValue })
            {
                KeyCode key = (KeyCode)code;
                ExpectInvalidKeyCode(() => Input.GetKey(key), "GetKey " + code);
                ExpectInvalidKeyCode(() => Input.GetKeyDown(key), "GetKeyDown " + code);
                ExpectInvalidKeyCode(() => Input.GetKeyUp(key), "GetKeyUp " + code);
            }
        }

        [Test]
        public void TheLastKeyCodeIsRead()
        {
            NativeInput.Reset();
            Assert.AreEqual(529, (int)KeyCode.Joystick9Button19, "the last joystick button");
            Assert.IsFalse(Input.GetKey((KeyCode)529), "not pressed");
            NativeInput.SetKey(529, true);
            Assert.IsTrue(Input.GetKey((KeyCode)529), "held");
            Assert.IsTrue(Input.GetKeyDown(KeyCode.Joystick9Button19), "went down");
            Assert.IsTrue(Input.GetKey("joystick 9 button 19"), "by name");
            NativeInput.Reset();
        }

        [Test]
        public void UnknownKeyNamesAreRefused()
        {
            NativeInput.Reset();
            Func<string, bool>[] calls = { Input.GetKey, Input.GetKeyDown, Input.GetKeyUp };
            foreach (Func<string, bool> call in calls)
            {
                TavikException error = Assert.Throws<TavikException>(() => call("no such key"), "unknown name");
                Assert.AreEqual("Input Key named: no such key is unknown", error.Message, "message");
                error = Assert.Throws<TavikException>(() => call(null), "null name");
                Assert.AreEqual("Input Key named:  is unknown", error.Message, "a null name is empty");
            }
        }

        [Test]
        public void KeysByCodeAndByNameFollowPressAndRelease()
        {
            NativeInput.Reset();
            NativeInput.SetKey((int)KeyCode.Space, true);
            Assert.AreEqual(32, (int)KeyCode.Space, "space is its character");
            Assert.IsTrue(Input.GetKey(KeyCode.Space) && Input.GetKey("space"), "held");
            Assert.IsTrue(Input.GetKeyDown(KeyCode.Space) && Input.GetKeyDown("space"), "down this frame");
            Assert.IsFalse(Input.GetKeyUp(KeyCode.Space) || Input.GetKeyUp("space"), "not up");

            NativeInput.EndFrame();
            Assert.IsTrue(Input.GetKey(KeyCode.Space) && Input.GetKey("space"), "still held");
            Assert.IsFalse(Input.GetKeyDown(KeyCode.Space) || Input.GetKeyDown("space"), "down only once");

            NativeInput.SetKey((int)KeyCode.Space, false);
            Assert.IsFalse(Input.GetKey(KeyCode.Space) || Input.GetKey("space"), "released");
            Assert.IsTrue(Input.GetKeyUp(KeyCode.Space) && Input.GetKeyUp("space"), "up this frame");
            NativeInput.Reset();
        }

        [Test]
        public void AKeyPressedAndReleasedInOneFrameCountsAsHeld()
        {
            NativeInput.Reset();
            NativeInput.SetKey((int)KeyCode.A, true);
            NativeInput.SetKey((int)KeyCode.A, false);
            Assert.IsTrue(Input.GetKey(KeyCode.A), "held or down this frame");
            Assert.IsTrue(Input.GetKeyUp("a"), "and up");
            NativeInput.Reset();
        }

        [Test]
        public void MouseButtonsAreKeysFrom323()
        {
            NativeInput.Reset();
            NativeInput.SetKey((int)KeyCode.Mouse1, true);
            Assert.AreEqual(324, (int)KeyCode.Mouse1, "mouse 1");
            Assert.IsTrue(Input.GetMouseButton(1), "held");
            Assert.IsTrue(Input.GetMouseButtonDown(1), "down");
            Assert.IsFalse(Input.GetMouseButton(0), "another button");
            NativeInput.EndFrame();
            NativeInput.SetKey((int)KeyCode.Mouse1, false);
            Assert.IsTrue(Input.GetMouseButtonUp(1), "up");
            Assert.IsFalse(Input.GetMouseButton(1), "released");

            // The buttons whose keys lie in the sets reach from -323 (key 0) to 206 (key 529).
            NativeInput.SetKey(529, true);
            Assert.IsTrue(Input.GetMouseButton(206), "button 206 is key 529");
            Assert.IsFalse(Input.GetMouseButton(-323), "button -323 is key 0, never pressed");
            NativeInput.Reset();
        }

        [Test]
        public void MouseButtonsOutsideTheKeySetsAreNotPressed()
        {
            NativeInput.Reset();
            for (int key = 0; key < 530; ++key)
                NativeInput.SetKey(key, true);
            foreach (int button in new[] { -324, 207, 1000, int.MaxValue, int.MinValue })
            {
                Assert.IsFalse(Input.GetMouseButton(button), "held " + button);
                Assert.IsFalse(Input.GetMouseButtonDown(button), "down " + button);
            }
            NativeInput.EndFrame();
            for (int key = 0; key < 530; ++key)
                NativeInput.SetKey(key, false);
            foreach (int button in new[] { -324, 207, int.MaxValue, int.MinValue })
                Assert.IsFalse(Input.GetMouseButtonUp(button), "up " + button);
            Assert.IsTrue(Input.GetMouseButtonUp(206), "up 206");
            NativeInput.Reset();
        }

        [Test]
        public void AxesAndButtonsFollowTheirKeys()
        {
            NativeInput.Reset();
            NativeInput.SetKey((int)KeyCode.Right, true);
            NativeInput.SetKey((int)KeyCode.LeftCtrl, true);
            FrameOf(0.1);
            Assert.AreEqual(1f, Input.GetAxisRaw("Horizontal"), "raw right");
            Assert.IsTrue(Math.Abs(Input.GetAxis("Horizontal") - 0.3f) < 1e-6f, "three units a second");
            Assert.AreEqual(0f, Input.GetAxis("Vertical"), "vertical stays");
            Assert.IsTrue(Input.GetButton("Fire1") && Input.GetButtonDown("Fire1"), "Fire1 pressed");
            Assert.IsFalse(Input.GetButton("Jump"), "Jump not pressed");
            Assert.AreEqual(0f, Input.GetAxis("No Such Axis"), "an unknown axis");
            Assert.IsFalse(Input.GetButton("No Such Button"), "an unknown button");

            NativeInput.EndFrame();
            NativeInput.SetKey((int)KeyCode.LeftCtrl, false);
            NativeInput.SetKey((int)KeyCode.Right, false);
            NativeInput.SetKey((int)KeyCode.A, true);
            FrameOf(0.1);
            Assert.IsTrue(Input.GetButtonUp("Fire1") && !Input.GetButton("Fire1"), "Fire1 released");
            Assert.AreEqual(-1f, Input.GetAxisRaw("Horizontal"), "raw left by the alternative key");
            Assert.AreEqual(0f, Input.GetAxis("Horizontal"), "snaps through zero on reversal");
            NativeInput.Reset();
            NativeClock.ResetTime();
        }

        [Test]
        public void ResetInputAxesLeavesTheDevicesKeysAndAxes()
        {
            // On this device resetting input (as level loads do too) keeps what the keys set.
            NativeInput.Reset();
            NativeInput.SetKey((int)KeyCode.Up, true);
            FrameOf(0.2);
            float vertical = Input.GetAxis("Vertical");
            Assert.IsTrue(vertical > 0f, "vertical moved");
            Input.ResetInputAxes();
            Assert.AreEqual(vertical, Input.GetAxis("Vertical"), "axis");
            Assert.AreEqual(1f, Input.GetAxisRaw("Vertical"), "raw axis");
            Assert.IsTrue(Input.GetKey(KeyCode.Up) && Input.GetKeyDown(KeyCode.Up), "key");
            NativeInput.Reset();
            NativeClock.ResetTime();
        }

        [Test]
        public void AnyKeyAndAnyKeyDown()
        {
            NativeInput.Reset();
            Assert.IsFalse(Input.anyKey || Input.anyKeyDown, "nothing pressed");
            NativeInput.SetKey(529, true);
            Assert.IsTrue(Input.anyKey && Input.anyKeyDown, "the last key went down");
            NativeInput.EndFrame();
            Assert.IsTrue(Input.anyKey, "still held");
            Assert.IsFalse(Input.anyKeyDown, "nothing went down this frame");
            NativeInput.SetKey(529, false);
            Assert.IsFalse(Input.anyKey, "released");
            NativeInput.Reset();
        }

        [Test]
        public void MousePositionAndInputString()
        {
            NativeInput.Reset();
            NativeInput.SetMouse(12.5f, 470f, "ab");
            Assert.AreEqual(new Vector3(12.5f, 470f, 0f), Input.mousePosition, "mousePosition");
            Assert.AreEqual("ab", Input.inputString, "inputString");
            NativeInput.EndFrame();
            Assert.AreEqual("", Input.inputString, "typed text lasts one frame");
            NativeInput.Reset();
        }
    }
}
