using System;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // The terrain-data classes as scripts use them, over the test terrain service.
    public class TerrainDataTests
    {
        [Test]
        public void DetailPrototypesStartWithTheirDefaults()
        {
            DetailPrototype prototype = new DetailPrototype();
            Assert.IsNull(prototype.prototype, "first reference");
            Assert.IsNull(prototype.prototypeTexture, "second reference");
            Assert.AreEqual(new Color(0.2627451f, 0.9764706f, 0.16470589f, 1f), prototype.healthyColor, "first colour");
            Assert.AreEqual(new Color(0.8039216f, 0.7372549f, 0.101960786f, 1f), prototype.dryColor, "second colour");
            float[] floats = { prototype.minWidth, prototype.maxWidth, prototype.minHeight, prototype.maxHeight,
                               prototype.noiseSpread, prototype.bendFactor, prototype.lightFactor };
            float[] expected = { 1f, 2f, 1f, 2f, 0.1f, 0.1f, 1f };
            for (int i = 0; i < floats.Length; i++)
                Assert.AreEqual(expected[i], floats[i], "float " + i);
            Assert.IsFalse(prototype.usePrototypeMesh, "first flag");
            Assert.AreEqual(2, (int)prototype.renderMode, "render mode");
            Assert.IsFalse(prototype.useSecondColourSet, "second flag");

            prototype.maxHeight = 7f;
            prototype.renderMode = DetailRenderMode.VertexLit;
            Assert.AreEqual(7f, prototype.maxHeight, "a set float reads back");
            Assert.AreEqual(DetailRenderMode.VertexLit, prototype.renderMode, "a set mode reads back");
        }

        [Test]
        public void SplatAndTreePrototypesHoldWhatIsSet()
        {
            Assert.AreEqual(new Vector2(15f, 15f), new SplatPrototype().tileSize, "tile size");
            Assert.IsNull(new SplatPrototype().texture, "no texture");
            TreePrototype tree = new TreePrototype();
            Assert.IsNull(tree.prefab, "no prefab");
            tree.bendFactor = 0.5f;
            Assert.AreEqual(0.5f, tree.bendFactor, "bend factor");
        }

        static TerrainData MakeData(int resolution)
        {
            TerrainData data = new TerrainData();
            data.Init(resolution, resolution, 17);
            return data;
        }

        [Test]
        public void SetHeightsChecksTheRectangleAgainstTheHeightmap()
        {
            TerrainData data = MakeData(33);
            data.SetHeights(0, 0, new float[33, 33]);
            ArgumentException error = Assert.Throws<ArgumentException>(() => data.SetHeights(1, 0, new float[33, 33]));
            Assert.IsTrue(error.Message.Contains("34x33") && error.Message.Contains("33x33"), error.Message);
            Assert.Throws<ArgumentException>(() => data.SetHeights(0, -1, new float[2, 2]), "negative y base");
            Assert.Throws<ArgumentException>(() => data.SetHeights(0, 32, new float[2, 1]), "rows beyond the top");
            Assert.Throws<NullReferenceException>(() => data.SetHeights(0, 0, null), "no array");
        }

        [Test]
        public void SortingTreeInstancesPutsTheFarthestFirst()
        {
            float[] distances = { 3f, 10f, 1f, 7f };
            TreeInstance[] trees = new TreeInstance[distances.Length];
            for (int i = 0; i < trees.Length; i++)
                trees[i].temporaryDistance = distances[i];
            Array.Sort(trees);
            float[] sorted = { 10f, 7f, 3f, 1f };
            for (int i = 0; i < trees.Length; i++)
                Assert.AreEqual(sorted[i], trees[i].temporaryDistance, "place " + i);

            TreeInstance near = new TreeInstance();
            TreeInstance unknown = new TreeInstance();
            unknown.temporaryDistance = float.NaN;
            Assert.AreEqual(1, near.CompareTo(unknown), "not a number compares as 1");
            Assert.AreEqual(1, unknown.CompareTo(near), "either way");
            Assert.Throws<InvalidCastException>(() => near.CompareTo("a tree"), "not a tree instance");
        }

        [Test]
        public void TreeInstanceColoursConvertThroughBytes()
        {
            TreeInstance tree = new TreeInstance();
            tree.color = new Color(0.5f, 2f, -1f, 1f);
            Assert.AreEqual(new Color((float)(127 / 255.0), 1f, 0f, 1f), tree.color, "clamped, stored as bytes");
            tree.lightmapColor = new Color(0.2f, 0.4f, 0.6f, 0.8f);
            Color32 bytes = tree.lightmapColor;
            Assert.AreEqual(new Color32(51, 102, 153, 204), bytes, "lightmap colour bytes");

            tree.prototypeIndex = 3;
            TreeInstance copy = tree.Copy();
            tree.prototypeIndex = 4;
            Assert.AreEqual(3, copy.prototypeIndex, "the copy stays apart");
        }

        [Test]
        public void TheServiceCountsPatchesOverAllLevels()
        {
            int[] resolutions = { 17, 33, 129 };
            int[] totals = { 1, 5, 85 };
            for (int i = 0; i < resolutions.Length; i++)
            {
                TerrainData data = MakeData(resolutions[i]);
                Assert.AreEqual(totals[i], data.GetTotalPatchCount(), "resolution " + resolutions[i]);
            }
        }
    }
}
