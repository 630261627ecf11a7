using System;
using TavikEngine;
using TavikTests;

namespace TextureTests
{
    public class Texture2DTests
    {
        static readonly Color Red = new Color(1, 0, 0, 1);
        static readonly Color Blue = new Color(0, 0, 1, 1);

        [Test]
        public void TheSizeConstructorMakesAnARGB32TextureWithMipLevels()
        {
            Texture2D texture = new Texture2D(64, 16);
            Assert.AreEqual(64, texture.width);
            Assert.AreEqual(16, texture.height);
            Assert.AreEqual(TextureFormat.ARGB32, texture.format);
            Assert.AreEqual(7, texture.mipmapCount, "64, 32, 16, 8, 4, 2 and 1 pixels wide");
            NativeLog.TakeReports();
        }

        [Test]
        public void TheFullConstructorTakesFormatAndMipFlag()
        {
            Texture2D texture = new Texture2D(5, 3, TextureFormat.RGB24, false);
            Assert.AreEqual(5, texture.width);
            Assert.AreEqual(3, texture.height);
            Assert.AreEqual(TextureFormat.RGB24, texture.format);
            Assert.AreEqual(1, texture.mipmapCount);
        }

        [Test]
        public void CompressedFormatsCannotBeCreated()
        {
            foreach (int format in new int[] { 10, 11, 12, 30, 31, 32, 33 })
            {
                TavikException error = Assert.Throws<TavikException>(
                    () => new Texture2D(4, 4, (TextureFormat)format, false), "format " + format);
                Assert.AreEqual("Failed to create texture (can't create with compressed format).", error.Message);
            }
            TextureCheck.NothingLogged("refused before the texture is asked");
        }

        [Test]
        public void InvalidParametersRaiseAfterTheTextureRefuses()
        {
            var cases = new[] {
                new { Width = 4, Height = 4, Format = 13, Report = "TextureFormat is invalid!" },
                new { Width = 4, Height = 4, Format = 0, Report = "TextureFormat is invalid!" },
                new { Width = -1, Height = 4, Format = 5, Report = "Texture has out of range widht / height" },
                new { Width = 4, Height = 10001, Format = 5, Report = "Texture has out of range widht / height" },
            };
            foreach (var c in cases)
            {
                string what = string.Format("{0}x{1} format {2}", c.Width, c.Height, c.Format);
                TavikException error = Assert.Throws<TavikException>(
                    () => new Texture2D(c.Width, c.Height, (TextureFormat)c.Format, true), what);
                Assert.AreEqual("Failed to create texture because of invalid parameters.", error.Message, what);
                TextureCheck.Logged(c.Report, what);
            }
        }

        [Test]
        public void TheSizeCannotBeSetThroughTheProperties()
        {
            Texture2D texture = new Texture2D(4, 4);
            Assert.Throws<NotSupportedException>(() => texture.width = 8, "width");
            Assert.Throws<NotSupportedException>(() => texture.height = 8, "height");
            Assert.AreEqual(4, texture.width);
        }

        [Test]
        public void PixelsReadBackInEachReadableFormat()
        {
            Color written = TextureCheck.Bytes(51, 102, 204, 153);
            var cases = new[] {
                new { Format = TextureFormat.ARGB32, Expected = written },
                new { Format = TextureFormat.RGB24, Expected = TextureCheck.Bytes(51, 102, 204, 255) },
            };
            foreach (var c in cases)
            {
                Texture2D texture = new Texture2D(4, 4, c.Format, false);
                texture.SetPixel(1, 2, written);
                TextureCheck.AreClose(c.Expected, texture.GetPixel(1, 2), c.Format.ToString());
            }
            Texture2D alpha = new Texture2D(4, 4, TextureFormat.Alpha8, false);
            alpha.SetPixel(1, 2, written);
            Assert.AreEqual(153 / 255.0F, alpha.GetPixel(1, 2).a, "Alpha8 keeps alpha alone");
            TextureCheck.NothingLogged("readable formats");
        }

        [Test]
        public void ChannelsAreClampedToTheByteRange()
        {
            Texture2D texture = new Texture2D(2, 2);
            texture.SetPixel(0, 0, new Color(-1, 2, 0.5F + 0.25F / 255.0F, 7));
            Color read = texture.GetPixel(0, 0);
            Assert.AreEqual(0.0F, read.r);
            Assert.AreEqual(1.0F, read.g);
            Assert.AreEqual(1.0F, read.a);
        }

        [Test]
        public void CoordinatesOutsideRepeatOrClampByTheWrapMode()
        {
            Texture2D texture = new Texture2D(4, 1, TextureFormat.ARGB32, false);
            texture.SetPixels(new Color[] { Red, Color.green, Color.green, Blue });
            texture.wrapMode = TextureWrapMode.Repeat;
            TextureCheck.AreClose(Blue, texture.GetPixel(-1, 0), "repeat left of 0");
            TextureCheck.AreClose(Red, texture.GetPixel(4, 0), "repeat right of the end");
            texture.wrapMode = TextureWrapMode.Clamp;
            TextureCheck.AreClose(Red, texture.GetPixel(-1, 0), "clamp left of 0");
            TextureCheck.AreClose(Blue, texture.GetPixel(9, 0), "clamp right of the end");
        }

        [Test]
        public void BilinearReadsFilterBetweenPixels()
        {
            Texture2D texture = new Texture2D(2, 1, TextureFormat.ARGB32, false);
            texture.SetPixels(new Color[] { Color.black, Color.white });
            texture.wrapMode = TextureWrapMode.Clamp;
            TextureCheck.AreClose(Color.black, texture.GetPixelBilinear(0.0F, 0.0F), "on the first pixel");
            TextureCheck.AreClose(new Color(0.5F, 0.5F, 0.5F, 1), texture.GetPixelBilinear(0.25F, 0.0F), "half way");
            TextureCheck.AreClose(Color.white, texture.GetPixelBilinear(0.75F, 0.0F), "past the last pixel, clamped");
        }

        [Test]
        public void BlocksAreStoredRowByRowFromTheirFirstRowUp()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.ARGB32, false);
            texture.SetPixels(TextureCheck.Filled(16, Color.black));
            Color[] block = { Red, Color.green, Blue, Color.white, Red, Color.green };
            texture.SetPixels(1, 2, 3, 2, block);
            for (int i = 0; i < block.Length; ++i)
                TextureCheck.AreClose(block[i], texture.GetPixel(1 + i % 3, 2 + i / 3), "element " + i);
            Color[] read = texture.GetPixels(1, 2, 3, 2);
            Assert.AreEqual(6, read.Length);
            for (int i = 0; i < block.Length; ++i)
                TextureCheck.AreClose(block[i], read[i], "read element " + i);
            TextureCheck.AreClose(Color.black, texture.GetPixel(0, 2), "left of the block");
        }

        [Test]
        public void MipLevelOverloadsCoverTheWholeLevel()
        {
            Texture2D texture = new Texture2D(64, 16);
            var cases = new[] {
                new { Level = 0, Count = 64 * 16 },
                new { Level = 2, Count = 16 * 4 },
                new { Level = 5, Count = 2 * 1 },
                new { Level = 6, Count = 1 * 1 },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.Count, texture.GetPixels(c.Level).Length, "level " + c.Level);
            Assert.AreEqual(64 * 16, texture.GetPixels().Length, "no level");
            TextureCheck.NothingLogged("every level exists");

            Assert.AreEqual(64 * 16, texture.GetPixels(32).Length, "level 32 has the size of level 0");
            TextureCheck.Logged("Invalid mip level", "but the texture has no level 32");

            texture.SetPixels(TextureCheck.Filled(16 * 4, Red), 2);
            TextureCheck.AreClose(Red, texture.GetPixels(2)[16 * 4 - 1], "level 2 written whole");
            TextureCheck.NothingLogged("level 2 written");
        }

        [Test]
        public void RefusedRectanglesLogAndLeaveTheResultZero()
        {
            Texture2D texture = new Texture2D(8, 8);
            texture.SetPixels(TextureCheck.Filled(64, Color.white));
            Color[] outside = texture.GetPixels(6, 6, 4, 3);
            Assert.AreEqual(12, outside.Length);
            foreach (Color color in outside)
                Assert.AreEqual(new Color(0, 0, 0, 0), color);
            TextureCheck.Logged("Texture rectangle is out of bounds", "block past the edge");

            Assert.AreEqual(0, texture.GetPixels(0, 0, 0, 5).Length, "an empty block");
            TextureCheck.NothingLogged("an empty block is no error");
            Assert.AreEqual(0, texture.GetPixels(0, 0, -2, 5).Length, "a negative width gives an empty array");
            TextureCheck.Logged("Width and height must be positive", "negative width");
            Assert.AreEqual(4, texture.GetPixels(0, 0, -2, -2).Length, "the array has width x height elements");
            TextureCheck.Logged("Width and height must be positive", "negative size");
        }

        [Test]
        public void ShortOrMissingColourArraysAreRefused()
        {
            Texture2D texture = new Texture2D(4, 4);
            texture.SetPixels(TextureCheck.Filled(16, Blue));
            texture.SetPixels(TextureCheck.Filled(15, Red));
            TextureCheck.Logged("Array size must be at least width*height", "one colour short");
            texture.SetPixels(null);
            TextureCheck.Logged("Array size must be at least width*height", "no array");
            TextureCheck.AreClose(Blue, texture.GetPixel(3, 3), "the texture is unchanged");
            texture.SetPixels(0, 0, 4, 4, TextureCheck.Filled(16, Red), 9);
            TextureCheck.Logged("Invalid mip level", "a level the texture lacks");
        }

        [Test]
        public void ApplyRebuildsTheMipChainOnlyWhenAsked()
        {
            Texture2D texture = new Texture2D(4, 4);
            texture.SetPixels(TextureCheck.Filled(16, Red));
            texture.Apply();
            TextureCheck.AreClose(Red, texture.GetPixels(1)[0], "level 1 after Apply()");

            texture.SetPixels(TextureCheck.Filled(16, Blue));
            texture.Apply(false);
            TextureCheck.AreClose(Red, texture.GetPixels(1)[0], "level 1 kept by Apply(false)");
            texture.Apply(true);
            TextureCheck.AreClose(Blue, texture.GetPixels(2)[0], "the last level after Apply(true)");
        }

        [Test]
        public void ResizeKeepsOrChangesTheFormat()
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGB24, false);
            Assert.IsTrue(texture.Resize(16, 8));
            Assert.AreEqual(16, texture.width);
            Assert.AreEqual(8, texture.height);
            Assert.AreEqual(TextureFormat.RGB24, texture.format);
            Assert.AreEqual(1, texture.mipmapCount);

            Assert.IsTrue(texture.Resize(8, 8, TextureFormat.ARGB32, true));
            Assert.AreEqual(TextureFormat.ARGB32, texture.format);
            Assert.AreEqual(4, texture.mipmapCount);

            Assert.IsFalse(texture.Resize(8, 8, TextureFormat.DXT1, false));
            TextureCheck.Logged("Can't resize to a compressed texture format", "compressed");
            Assert.IsFalse(texture.Resize(20000, 8));
            TextureCheck.Logged("Texture has out of range widht / height", "too wide");
            Assert.AreEqual(TextureFormat.ARGB32, texture.format);
        }

        [Test]
        public void EncodedPicturesLoadBackIntoATexture()
        {
            Texture2D source = new Texture2D(3, 2, TextureFormat.ARGB32, false);
            Color[] pixels = {
                Red, Color.green, Blue, TextureCheck.Bytes(10, 20, 30, 40), Color.white, Color.black,
            };
            source.SetPixels(pixels);
            byte[] png = source.EncodeToPNG();
            Assert.IsNotNull(png);
            Assert.AreEqual(0x89, (int)png[0], "PNG signature");
            Assert.AreEqual((int)'P', (int)png[1], "PNG signature");

            Texture2D loaded = new Texture2D(1, 1, TextureFormat.RGB24, true);
            Assert.IsTrue(loaded.LoadImage(png));
            Assert.AreEqual(3, loaded.width);
            Assert.AreEqual(2, loaded.height);
            Assert.AreEqual(TextureFormat.ARGB32, loaded.format, "PNG pictures load as ARGB32");
            Assert.AreEqual(2, loaded.mipmapCount, "the mip flag is kept");
            Color[] read = loaded.GetPixels();
            for (int i = 0; i < pixels.Length; ++i)
                TextureCheck.AreClose(pixels[i], read[i], "pixel " + i);
        }

        [Test]
        public void BytesThatAreNoPictureLoadThePlaceholder()
        {
            Texture2D texture = new Texture2D(16, 16);
            Assert.IsTrue(texture.LoadImage(new byte[] { 1, 2, 3, 4 }));
            Assert.AreEqual(8, texture.width);
            Assert.AreEqual(8, texture.height);
            Assert.AreEqual(TextureFormat.RGB24, texture.format);
            Assert.AreEqual(1, texture.mipmapCount);
            Assert.IsTrue(texture.LoadImage(null), "no bytes at all");
            Assert.AreEqual(8, texture.width);
            NativeLog.TakeReports();
        }

        [Test]
        public void EncodingRefusesFormatsWithoutColourAndMissingTextures()
        {
            Assert.IsNull(new Texture2D(4, 4, TextureFormat.Alpha8, false).EncodeToPNG());
            TextureCheck.Logged("Unsupported image format - the texture needs to be ARGB32 or RGB24", "Alpha8");

            Texture2D destroyed = new Texture2D(4, 4);
            TavikEngine.Object.DestroyImmediate(destroyed);
            Assert.IsNull(destroyed.EncodeToPNG(), "a destroyed texture");
            TextureCheck.Logged("EncodeToPNG failed: texture is null", "destroyed");
        }

        [Test]
        public void PackingPlacesEachTextureOnceAndSkipsNulls()
        {
            Texture2D small = new Texture2D(4, 4, TextureFormat.ARGB32, false);
            small.SetPixels(TextureCheck.Filled(16, Red));
            Texture2D large = new Texture2D(8, 8, TextureFormat.ARGB32, false);
            large.SetPixels(TextureCheck.Filled(64, Blue));
            Texture2D atlas = new Texture2D(1, 1);

            Rect[] rects = atlas.PackTextures(new Texture2D[] { small, null, large, small }, 0);
            Assert.IsNotNull(rects);
            Assert.AreEqual(4, rects.Length);
            Assert.AreEqual(new Rect(0, 0, 0, 0), rects[1], "a null texture gets an empty rectangle");
            Assert.AreEqual(rects[0], rects[3], "a repeated texture shares its place");
            Assert.IsFalse(Overlap(rects[0], rects[2]), "distinct textures do not overlap");

            TextureCheck.AreClose(Red, PixelAt(atlas, rects[0]), "the small texture's place");
            TextureCheck.AreClose(Blue, PixelAt(atlas, rects[2]), "the large texture's place");

            Rect[] none = atlas.PackTextures(null, 2, 512);
            Assert.IsNotNull(none, "nothing to pack succeeds");
            Assert.AreEqual(0, none.Length);
        }

        [Test]
        public void ReadPixelsChecksTheFormatAndDoesNotRaise()
        {
            Texture2D alpha = new Texture2D(4, 4, TextureFormat.Alpha8, false);
            alpha.ReadPixels(new Rect(0.9F, 1.9F, 10.7F, 5.2F), 0, 0);
            TextureCheck.Logged("Unsupported image format - the texture needs to be ARGB32 or RGB24", "Alpha8");

            Texture2D texture = new Texture2D(4, 4);
            texture.ReadPixels(new Rect(float.NaN, 1e30F, -1e30F, 5), 2, 2, false);
            TextureCheck.NothingLogged("a readable texture with any rectangle");
        }

        [Test]
        public void SamplerSettingsReadBack()
        {
            Texture2D texture = new Texture2D(4, 4);
            texture.filterMode = FilterMode.Point;
            texture.anisoLevel = 5;
            texture.wrapMode = TextureWrapMode.Clamp;
            texture.mipMapBias = -0.75F;
            Assert.AreEqual(FilterMode.Point, texture.filterMode);
            Assert.AreEqual(5, texture.anisoLevel);
            Assert.AreEqual(TextureWrapMode.Clamp, texture.wrapMode);
            Assert.AreEqual(-0.75F, texture.mipMapBias);
            texture.filterMode = FilterMode.Trilinear;
            Assert.AreEqual(FilterMode.Trilinear, texture.filterMode);
        }

        [Test]
        public void GlobalTextureLimitsReadBack()
        {
            int limit = Texture.masterTextureLimit;
            AnisotropicFiltering filtering = Texture.anisotropicFiltering;
            try
            {
                Texture.masterTextureLimit = 2;
                Assert.AreEqual(2, Texture.masterTextureLimit);
                Texture.anisotropicFiltering = AnisotropicFiltering.ForcedOn;
                Assert.AreEqual(AnisotropicFiltering.ForcedOn, Texture.anisotropicFiltering);
            }
            finally
            {
                Texture.masterTextureLimit = limit;
                Texture.anisotropicFiltering = filtering;
            }
        }

        [Test]
        public void CallsOnADestroyedTextureRaiseTheNullReferenceException()
        {
            Texture2D texture = new Texture2D(4, 4);
            TavikEngine.Object.DestroyImmediate(texture);
            var calls = new[] {
                new { Name = "width", Call = (Action)(() => { int w = texture.width; }) },
                new { Name = "height", Call = (Action)(() => { int h = texture.height; }) },
                new { Name = "filterMode", Call = (Action)(() => texture.filterMode = FilterMode.Point) },
                new { Name = "anisoLevel", Call = (Action)(() => { int a = texture.anisoLevel; }) },
                new { Name = "wrapMode", Call = (Action)(() => { TextureWrapMode w = texture.wrapMode; }) },
                new { Name = "mipMapBias", Call = (Action)(() => texture.mipMapBias = 1) },
                new { Name = "mipmapCount", Call = (Action)(() => { int c = texture.mipmapCount; }) },
                new { Name = "format", Call = (Action)(() => { TextureFormat f = texture.format; }) },
                new { Name = "SetPixel", Call = (Action)(() => texture.SetPixel(0, 0, Red)) },
                new { Name = "GetPixel", Call = (Action)(() => texture.GetPixel(0, 0)) },
                new { Name = "GetPixelBilinear", Call = (Action)(() => texture.GetPixelBilinear(0, 0)) },
                new { Name = "SetPixels", Call = (Action)(() => texture.SetPixels(0, 0, 1, 1, new Color[1])) },
                new { Name = "GetPixels", Call = (Action)(() => texture.GetPixels(0, 0, 1, 1)) },
                new { Name = "Apply", Call = (Action)(() => texture.Apply()) },
                new { Name = "Resize", Call = (Action)(() => texture.Resize(2, 2)) },
                new { Name = "LoadImage", Call = (Action)(() => texture.LoadImage(new byte[1])) },
                new { Name = "PackTextures", Call = (Action)(() => texture.PackTextures(new Texture2D[0], 0)) },
                new { Name = "ReadPixels", Call = (Action)(() => texture.ReadPixels(new Rect(0, 0, 1, 1), 0, 0)) },
            };
            foreach (var c in calls)
                Assert.Throws<NullReferenceException>(c.Call, c.Name);
            Texture2D never = null;
            Assert.Throws<NullReferenceException>(() => never.Apply(), "a null texture");
            TextureCheck.NothingLogged("nothing reached the texture");
        }

        static bool Overlap(Rect a, Rect b)
        {
            return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
        }

        static Color PixelAt(Texture2D atlas, Rect rect)
        {
            int x = (int)((rect.x + rect.width / 2) * atlas.width);
            int y = (int)((rect.y + rect.height / 2) * atlas.height);
            return atlas.GetPixel(x, y);
        }
    }
}
