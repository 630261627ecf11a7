using System;
using TavikEngine;
using TavikTests;

namespace DrawingTests
{
    class LightmapSettingsTests
    {
        LightmapSettingsTests()
        {
            NativeDevice.InstallLightmapSettings();
        }

        static LightmapData Entry(Texture2D texture)
        {
            LightmapData data = new LightmapData();
            data.lightmap = texture;
            return data;
        }

        [Test]
        void TheListReadsBackAsNewRecordsOfTheSameTextures()
        {
            Texture2D first = new Texture2D(4, 4);
            Texture2D second = new Texture2D(8, 8);
            LightmapData[] written = { Entry(first), Entry(null), Entry(second) };
            LightmapSettings.lightmaps = written;

            LightmapData[] read = LightmapSettings.lightmaps;
            Assert.AreEqual(3, read.Length);
            Assert.AreSame(first, read[0].lightmap, "first");
            Assert.IsNull(read[1].lightmap, "an entry without a texture");
            Assert.AreSame(second, read[2].lightmap, "third");
            Assert.IsFalse(ReferenceEquals(written[0], read[0]), "new records");
            Assert.IsFalse(ReferenceEquals(read, LightmapSettings.lightmaps), "a new array each time");

            LightmapSettings.lightmaps = new LightmapData[0];
            Assert.AreEqual(0, LightmapSettings.lightmaps.Length, "emptied");
            TavikEngine.Object.DestroyImmediate(first);
            TavikEngine.Object.DestroyImmediate(second);
        }

        [Test]
        void ADestroyedTextureBecomesTheEmptyReference()
        {
            Texture2D texture = new Texture2D(4, 4);
            TavikEngine.Object.DestroyImmediate(texture);
            LightmapSettings.lightmaps = new LightmapData[] { Entry(texture) };
            Assert.IsNull(LightmapSettings.lightmaps[0].lightmap);
        }

        [Test]
        void ANullListOrEntryIsRefusedAndChangesNothing()
        {
            Texture2D kept = new Texture2D(4, 4);
            LightmapSettings.lightmaps = new LightmapData[] { Entry(kept) };
            Exception nullList = Assert.Throws<NullReferenceException>(() => LightmapSettings.lightmaps = null, "null list");
            Assert.AreEqual("", nullList.Message);
            Assert.Throws<NullReferenceException>(
                () => LightmapSettings.lightmaps = new LightmapData[] { Entry(null), null }, "null entry");
            LightmapData[] read = LightmapSettings.lightmaps;
            Assert.AreEqual(1, read.Length, "unchanged");
            Assert.AreSame(kept, read[0].lightmap, "unchanged");
            LightmapSettings.lightmaps = new LightmapData[0];
            TavikEngine.Object.DestroyImmediate(kept);
        }
    }
}
