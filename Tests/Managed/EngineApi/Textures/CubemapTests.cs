using System;
using TavikEngine;
using TavikTests;

namespace TextureTests
{
    public class CubemapTests
    {
        static int LiveCubemaps()
        {
            return TavikEngine.Object.FindObjectsOfTypeAll(typeof(Cubemap)).Length;
        }

        [Test]
        public void TheConstructorMakesSixSquareFaces()
        {
            Cubemap cubemap = new Cubemap(16, TextureFormat.RGB24, true);
            Assert.AreEqual(16, cubemap.width);
            Assert.AreEqual(16, cubemap.height);
            Assert.AreEqual(TextureFormat.RGB24, cubemap.format);
            TextureCheck.NothingLogged("a valid cube map");
        }

        [Test]
        public void SizesThatAreNoPowerOfTwoLeaveNoCubemapBehind()
        {
            int before = LiveCubemaps();
            TavikException error = Assert.Throws<TavikException>(() => new Cubemap(100, TextureFormat.ARGB32, false));
            Assert.AreEqual("Failed to create texture because of invalid parameters.", error.Message);
            TextureCheck.Logged("Texture has non-power of two size", "100 pixels");
            Assert.AreEqual(before, LiveCubemaps());
        }

        [Test]
        public void CompressedFormatsAreNotRefusedHere()
        {
            Cubemap cubemap = new Cubemap(4, TextureFormat.DXT1, false);
            Assert.AreEqual(TextureFormat.DXT1, cubemap.format);
            cubemap.SetPixel(CubemapFace.PositiveX, 0, 0, Color.white);
            TextureCheck.Logged("Unsupported image format - the texture needs to be either ARGB32, RGB24 or Alpha8",
                                "but their pixels are not writable");
        }

        [Test]
        public void EachFaceKeepsItsOwnPixels()
        {
            Cubemap cubemap = new Cubemap(4, TextureFormat.ARGB32, false);
            for (int face = 0; face < 6; ++face)
                cubemap.SetPixel((CubemapFace)face, 1, 2, TextureCheck.Bytes(face * 40, 255 - face * 40, 7, 255));
            for (int face = 0; face < 6; ++face)
                TextureCheck.AreClose(TextureCheck.Bytes(face * 40, 255 - face * 40, 7, 255),
                                      cubemap.GetPixel((CubemapFace)face, 1, 2), "face " + face);
            TextureCheck.NothingLogged("six faces");
        }

        [Test]
        public void AFaceOutsideTheCubeIsRefused()
        {
            Cubemap cubemap = new Cubemap(4, TextureFormat.ARGB32, false);
            cubemap.SetPixel((CubemapFace)6, 0, 0, Color.black);
            TextureCheck.Logged("GetPixel called on an undefined image (valid values are 0 - 5", "write face 6");
            Assert.AreEqual(Color.white, cubemap.GetPixel((CubemapFace)(-1), 0, 0), "a refused read is white");
            TextureCheck.Logged("GetPixel called on an undefined image (valid values are 0 - 5", "read face -1");
        }

        [Test]
        public void ApplyWithAndWithoutMipMaps()
        {
            Cubemap cubemap = new Cubemap(8, TextureFormat.ARGB32, true);
            cubemap.SetPixel(CubemapFace.NegativeZ, 0, 0, Color.green);
            cubemap.Apply();
            cubemap.Apply(false);
            TextureCheck.AreClose(Color.green, cubemap.GetPixel(CubemapFace.NegativeZ, 0, 0), "kept through Apply");
            TextureCheck.NothingLogged("Apply");
        }

        [Test]
        public void CallsOnADestroyedCubemapRaiseTheNullReferenceException()
        {
            Cubemap cubemap = new Cubemap(4, TextureFormat.ARGB32, false);
            TavikEngine.Object.DestroyImmediate(cubemap);
            var calls = new[] {
                new { Name = "SetPixel", Call = (Action)(() => cubemap.SetPixel(CubemapFace.PositiveY, 0, 0, Color.red)) },
                new { Name = "GetPixel", Call = (Action)(() => cubemap.GetPixel(CubemapFace.PositiveY, 0, 0)) },
                new { Name = "Apply", Call = (Action)(() => cubemap.Apply()) },
                new { Name = "format", Call = (Action)(() => { TextureFormat f = cubemap.format; }) },
                new { Name = "width", Call = (Action)(() => { int w = cubemap.width; }) },
            };
            foreach (var c in calls)
                Assert.Throws<NullReferenceException>(c.Call, c.Name);
        }
    }
}
