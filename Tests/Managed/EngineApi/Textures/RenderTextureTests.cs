using System;
using TavikEngine;
using TavikTests;

namespace TextureTests
{
    public class RenderTextureTests
    {
        // Runs the body with a device that makes render targets, taking it away afterwards.
        static void WithTargets(Action body)
        {
            NativeTextures.UseTargetMakingDevice(true);
            try
            {
                body();
            }
            finally
            {
                NativeTextures.UseTargetMakingDevice(false);
                NativeLog.TakeReports();
            }
        }

        [Test]
        public void TheConstructorSetsSizeAndDepthBeforeAnyTargetExists()
        {
            RenderTexture texture = new RenderTexture(256, 128, 16);
            Assert.AreEqual(256, texture.width);
            Assert.AreEqual(128, texture.height);
            Assert.AreEqual(16, texture.depth);
            Assert.IsFalse(texture.IsCreated());
            Texture asTexture = texture;
            Assert.AreEqual(256, asTexture.width, "the base class reads the same size");
        }

        [Test]
        public void DepthKeepsTheNearestSupportedBits()
        {
            var cases = new[] {
                new { Bits = 8, Kept = 16 }, new { Bits = 16, Kept = 16 }, new { Bits = 1, Kept = 16 },
                new { Bits = 17, Kept = 24 }, new { Bits = 32, Kept = 24 }, new { Bits = 0, Kept = 0 },
                new { Bits = -4, Kept = 0 },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.Kept, new RenderTexture(16, 16, c.Bits).depth, "made with " + c.Bits);
                RenderTexture texture = new RenderTexture(16, 16, 24);
                texture.depth = c.Bits;
                Assert.AreEqual(c.Kept, texture.depth, "set to " + c.Bits);
            }
        }

        [Test]
        public void TheDescriptionReadsBackWhileNoTargetExists()
        {
            RenderTexture texture = new RenderTexture(64, 64, 0);
            texture.isPowerOfTwo = true;
            texture.format = RenderTextureFormat.Depth;
            texture.isCubemap = true;
            texture.useMipMap = true;
            texture.width = 32;
            Assert.IsTrue(texture.isPowerOfTwo);
            Assert.AreEqual(RenderTextureFormat.Depth, texture.format);
            Assert.IsTrue(texture.isCubemap);
            Assert.IsFalse(texture.useMipMap, "this device has no render-texture mip maps");
            Assert.AreEqual(32, texture.width);
            TextureCheck.NothingLogged("nothing is refused before Create");
        }

        [Test]
        public void CreateMakesTheTargetAndFreezesTheDescription()
        {
            WithTargets(() => {
                RenderTexture texture = new RenderTexture(64, 32, 16);
                Assert.IsTrue(texture.Create());
                Assert.IsTrue(texture.IsCreated());

                var refusals = new[] {
                    new { Change = (Action)(() => texture.width = 8),
                          Report = "Resizing of render texture that is loaded not supported!" },
                    new { Change = (Action)(() => texture.height = 8),
                          Report = "Resizing of render texture that is loaded not supported!" },
                    new { Change = (Action)(() => texture.depth = 0),
                          Report = "Setting depth of render texture that is loaded not supported!" },
                    new { Change = (Action)(() => texture.format = RenderTextureFormat.Depth),
                          Report = "Changing format of render texture that is loaded not supported!" },
                    new { Change = (Action)(() => texture.isCubemap = true),
                          Report = "Setting cubemap mode of render texture that is loaded not supported!" },
                };
                foreach (var refusal in refusals)
                {
                    refusal.Change();
                    TextureCheck.Logged(refusal.Report, refusal.Report);
                }
                Assert.AreEqual(64, texture.width);
                Assert.AreEqual(32, texture.height);
                Assert.AreEqual(16, texture.depth);
                Assert.AreEqual(RenderTextureFormat.Default, texture.format);
                Assert.IsFalse(texture.isCubemap);

                texture.Release();
                Assert.IsFalse(texture.IsCreated());
                texture.width = 8;
                Assert.AreEqual(8, texture.width, "released, it can change again");
            });
        }

        [Test]
        public void CreateRefusesImpossibleTargets()
        {
            WithTargets(() => {
                RenderTexture notPowerOfTwo = new RenderTexture(100, 64, 0);
                notPowerOfTwo.isPowerOfTwo = true;
                Assert.IsFalse(notPowerOfTwo.Create());
                TextureCheck.Logged("RenderTexture.Create failed: width or height is not a power of two", "100 x 64");

                RenderTexture empty = new RenderTexture(0, 64, 0);
                Assert.IsFalse(empty.Create());
                TextureCheck.Logged("RenderTexture.Create failed: width & height must be larger than 0", "0 x 64");
                Assert.IsFalse(empty.IsCreated());
            });
        }

        [Test]
        public void WithoutADeviceNoTargetIsMade()
        {
            RenderTexture texture = new RenderTexture(64, 64, 16);
            Assert.IsFalse(texture.Create());
            Assert.IsFalse(texture.IsCreated());
        }

        [Test]
        public void TheActiveTargetIsMadeOnDemandAndNullIsTheScreen()
        {
            WithTargets(() => {
                RenderTexture texture = new RenderTexture(32, 32, 0);
                Assert.IsNull(RenderTexture.active, "the screen");
                RenderTexture.active = texture;
                Assert.AreSame(texture, RenderTexture.active);
                Assert.IsTrue(texture.IsCreated(), "made when it became active");

                texture.Release();
                TextureCheck.Logged("Releasing render texture that is set to be RenderTexture.active!", "released");
                Assert.IsNull(RenderTexture.active, "back to the screen");

                RenderTexture.active = texture;
                RenderTexture destroyed = new RenderTexture(16, 16, 0);
                TavikEngine.Object.DestroyImmediate(destroyed);
                RenderTexture.active = destroyed;
                Assert.IsNull(RenderTexture.active, "a destroyed texture counts as the screen");
            });
        }

        [Test]
        public void SwitchingRenderTexturesOffReleasesThem()
        {
            WithTargets(() => {
                Assert.IsTrue(RenderTexture.enabled);
                RenderTexture texture = new RenderTexture(32, 32, 0);
                RenderTexture.active = texture;
                try
                {
                    RenderTexture.enabled = false;
                    Assert.IsFalse(RenderTexture.enabled);
                    Assert.IsNull(RenderTexture.active);
                    Assert.IsFalse(texture.IsCreated(), "released");
                    Assert.IsFalse(texture.Create(), "none can be made");
                }
                finally
                {
                    RenderTexture.enabled = true;
                }
                Assert.IsTrue(texture.Create());
            });
        }

        [Test]
        public void TemporaryTexturesComeBackFromThePool()
        {
            RenderTexture first = RenderTexture.GetTemporary(64, 32);
            Assert.IsNotNull(first);
            Assert.AreEqual(64, first.width);
            Assert.AreEqual(32, first.height);
            Assert.AreEqual(0, first.depth);
            Assert.AreEqual(RenderTextureFormat.Default, first.format);
            Assert.IsTrue(first.name.StartsWith("TempBuffer "), first.name);
            RenderTexture.ReleaseTemporary(first);
            Assert.AreSame(first, RenderTexture.GetTemporary(64, 32, 0, RenderTextureFormat.Default),
                           "the two-argument form asks for no depth and the default format");
            RenderTexture.ReleaseTemporary(first);

            RenderTexture deep = RenderTexture.GetTemporary(64, 32, 12);
            Assert.AreNotEqual(first, deep, "another depth is another texture");
            Assert.AreEqual(16, deep.depth);
            RenderTexture.ReleaseTemporary(deep);
            TextureCheck.NothingLogged("pool use");
        }

        [Test]
        public void ThePoolRefusesWhatItCannotGiveOrTakeBack()
        {
            Assert.IsNull(RenderTexture.GetTemporary(0, 16), "no width");
            Assert.IsNull(RenderTexture.GetTemporary(-1, -1), "the camera's size without a camera");
            RenderTexture.ReleaseTemporary(new RenderTexture(16, 16, 0));
            TextureCheck.Logged("Attempting to release RenderTexture that were not gotten as a temp buffer", "own");
            RenderTexture.ReleaseTemporary(null);
            TextureCheck.NothingLogged("null is ignored");
        }

        [Test]
        public void AGlobalShaderPropertyCanNameTheTexture()
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
            Assert.AreEqual(0, NativeTextures.GlobalTextureID("_ScreenCopy"));
            texture.SetGlobalShaderProperty("_ScreenCopy");
            Assert.AreEqual(texture.GetInstanceID(), NativeTextures.GlobalTextureID("_ScreenCopy"));
            RenderTexture other = new RenderTexture(16, 16, 0);
            other.SetGlobalShaderProperty("_ScreenCopy");
            Assert.AreEqual(other.GetInstanceID(), NativeTextures.GlobalTextureID("_ScreenCopy"), "replaced");
        }

        [Test]
        public void BorderColoursAreRefusedByTheDevice()
        {
            WithTargets(() => {
                new RenderTexture(16, 16, 0).SetBorderColor(Color.red);
                TextureCheck.Logged("Texture borders are not supported by OpenGLES!", "border");
            });
        }

        [Test]
        public void TheTexelOffsetIsZeroWithoutResolvingTheTexture()
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
            Assert.AreEqual(new Vector2(0, 0), texture.GetTexelOffset());
            TavikEngine.Object.DestroyImmediate(texture);
            Assert.AreEqual(new Vector2(0, 0), texture.GetTexelOffset(), "destroyed");
        }

        [Test]
        public void CallsOnADestroyedRenderTextureRaiseTheNullReferenceException()
        {
            RenderTexture texture = new RenderTexture(16, 16, 0);
            TavikEngine.Object.DestroyImmediate(texture);
            var calls = new[] {
                new { Name = "width", Call = (Action)(() => texture.width = 4) },
                new { Name = "height", Call = (Action)(() => { int h = texture.height; }) },
                new { Name = "depth", Call = (Action)(() => { int d = texture.depth; }) },
                new { Name = "isPowerOfTwo", Call = (Action)(() => texture.isPowerOfTwo = true) },
                new { Name = "format", Call = (Action)(() => { RenderTextureFormat f = texture.format; }) },
                new { Name = "useMipMap", Call = (Action)(() => { bool m = texture.useMipMap; }) },
                new { Name = "isCubemap", Call = (Action)(() => texture.isCubemap = false) },
                new { Name = "Create", Call = (Action)(() => texture.Create()) },
                new { Name = "Release", Call = (Action)(() => texture.Release()) },
                new { Name = "IsCreated", Call = (Action)(() => texture.IsCreated()) },
                new { Name = "SetGlobalShaderProperty", Call = (Action)(() => texture.SetGlobalShaderProperty("_X")) },
                new { Name = "SetBorderColor", Call = (Action)(() => texture.SetBorderColor(Color.red)) },
            };
            foreach (var c in calls)
                Assert.Throws<NullReferenceException>(c.Call, c.Name);
            TextureCheck.NothingLogged("nothing reached the texture");
        }
    }
}
