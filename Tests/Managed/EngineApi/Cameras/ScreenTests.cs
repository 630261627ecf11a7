using TavikEngine;
using TavikTests;

namespace CameraTests
{
    public class ScreenTests
    {
        [Test]
        public void TheDeviceScreenIsUprightAtFirst()
        {
            Assert.AreEqual(320, Screen.width);
            Assert.AreEqual(480, Screen.height);
            Resolution current = Screen.currentResolution;
            Assert.AreEqual(320, current.width);
            Assert.AreEqual(480, current.height);
            Assert.AreEqual(60, current.refreshRate);
            Assert.AreEqual(0, Screen.resolutions.Length, "no listed resolutions");
            Assert.AreEqual(0, Screen.GetResolution().Length, "GetResolution");
            Assert.IsTrue(Screen.fullScreen);
        }

        // Any size turns the display; only the device's own two sizes are quiet.
        [Test]
        public void SetResolutionTurnsTheDisplay()
        {
            try
            {
                NativeLog.TakeReports();
                Screen.SetResolution(480, 320, true);
                Assert.AreEqual(480, Screen.width, "landscape");
                Assert.AreEqual(320, Screen.height, "landscape");
                Assert.AreEqual("", NativeLog.TakeReports(), "a size of the device");

                Screen.SetResolution(200, 300, false, 75);
                Assert.AreEqual(320, Screen.width, "narrower than tall turns upright");
                Assert.AreEqual("Resolution not supported on iPhone\n", NativeLog.TakeReports());

                Screen.SetResolution(1024, 768, true);
                Assert.AreEqual(480, Screen.width, "wider than tall turns on its side");
                Assert.AreEqual(320, Screen.height);
                Assert.AreEqual("Resolution not supported on iPhone\n", NativeLog.TakeReports());
                Assert.AreEqual(320, Screen.currentResolution.width, "the current resolution stays the device's");
            }
            finally
            {
                Screen.SetResolution(320, 480, true);
                NativeLog.TakeReports();
            }
        }

        [Test]
        public void CursorAndFullScreenFlags()
        {
            Screen.showCursor = false;
            Assert.IsFalse(Screen.showCursor);
            Screen.showCursor = true;
            Assert.IsTrue(Screen.showCursor);
            Screen.lockCursor = true;
            Assert.IsFalse(Screen.lockCursor, "the device cannot lock the cursor");
            Screen.fullScreen = false;
            Assert.IsTrue(Screen.fullScreen, "the device is always full screen");
            Assert.AreEqual(320, Screen.width, "leaving full screen keeps the orientation");
            Assert.AreEqual(480, Screen.height);
        }
    }
}
