using System;
using TavikEngine;
using TavikTests;

namespace EngineApiTests
{
    // SystemInfo reports the device the game was made for and the OpenGL ES device's capability
    // record, which the test host fills as the player's start-up does.
    public class SystemInfoTests
    {
        [Test]
        public void TheDeviceFiguresAreFixed()
        {
            Assert.AreEqual("OS X", SystemInfo.operatingSystem, "operatingSystem");
            Assert.AreEqual("ARMv6", SystemInfo.processorType, "processorType");
            Assert.AreEqual(1, SystemInfo.processorCount, "processorCount");
            Assert.AreEqual(64, SystemInfo.systemMemorySize, "systemMemorySize");
        }

        [Test]
        public void TheGraphicsDeviceReportsItsRecord()
        {
            Assert.AreEqual("OpenGLES", SystemInfo.graphicsDeviceName, "graphicsDeviceName");
            Assert.AreEqual("POWERVR", SystemInfo.graphicsDeviceVendor, "graphicsDeviceVendor");
            Assert.AreEqual("MBXlite", SystemInfo.graphicsDeviceVersion, "graphicsDeviceVersion");
            Assert.AreEqual(24, SystemInfo.graphicsMemorySize, "graphicsMemorySize");
            Assert.IsTrue(SystemInfo.supportsRenderTextures, "supportsRenderTextures");
            Assert.IsFalse(SystemInfo.supportsShadows, "supportsShadows");
            Assert.IsFalse(SystemInfo.supportsImageEffects, "supportsImageEffects");
            Assert.IsFalse(SystemInfo.supportsVertexPrograms, "supportsVertexPrograms");
        }

        [Test]
        public void NoRenderTextureFormatIsSupported()
        {
            int[] formats = { 0, 1, 2, 3, 4, 5, -1, 1000, int.MinValue, int.MaxValue };
            foreach (int format in formats)
                Assert.IsFalse(SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)format), "format " + format);
            Assert.IsFalse(SystemInfo.SupportsRenderTextureFormat(RenderTextureFormat.Depth), "Depth");
        }
    }
}
