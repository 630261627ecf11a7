using System;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // The base-map and splat-pass materials of a terrain.
    public class SplatMaterialTests
    {
        static readonly Vector3 Size = new Vector3(100f, 20f, 200f);

        [Test]
        public void ATerrainWithoutLayersGetsOneBarePass()
        {
            TerrainData data = TerrainFixture.MakeData(1, 5, Size);
            TerrainFixture.SetLayers(data, 0);
            SplatMaterialSet set = new SplatMaterialSet(data);
            int passes;
            Material[,] materials = set.GetSplatMaterials(1, 100f, out passes);
            Assert.AreEqual(1, passes, "pass count");
            Material first = materials[1, 0];
            Assert.IsNotNull(first, "the first pass's material");
            Assert.AreEqual((HideFlags)13, first.hideFlags, "hidden, not saved");
            Assert.IsNull(first.GetTexture("_Control"), "no control texture");
            for (int channel = 0; channel < 4; channel++)
                Assert.IsNull(first.GetTexture("_Splat" + channel), "splat " + channel);
            Assert.IsTrue((object)materials[1, 1] == null, "no second pass");
            set.Dispose();
        }

        [Test]
        public void FiveLayersMakeTwoPassesAndTheSecondTouchesOnlyItsLayers()
        {
            TerrainData data = TerrainFixture.MakeData(1, 5, Size);
            Texture2D[] splats = TerrainFixture.SetLayers(data, 5);
            SplatMaterialSet set = new SplatMaterialSet(data);
            int passes;
            Material[,] materials = set.GetSplatMaterials(1, 100f, out passes);
            Assert.AreEqual(2, passes, "pass count");
            Material second = materials[1, 1];
            Texture2D marker = TerrainFixture.Solid(Color.green);
            second.SetTexture("_Splat2", marker);
            materials = set.GetSplatMaterials(1, 100f, out passes);
            Assert.AreSame(second, materials[1, 1], "the pass material is kept");
            Assert.AreEqual(splats[4], second.GetTexture("_Splat0"), "layer 4 on channel 0");
            Assert.IsNull(second.GetTexture("_Splat1"), "channel 1 has no layer");
            Assert.AreEqual(marker, second.GetTexture("_Splat2"), "channel 2 left as it was");
            Assert.AreEqual(data.GetAlphamapTexture(1), second.GetTexture("_Control"), "second control texture");
            Assert.AreEqual("Terrain splat pass 1", second.name, "named after its pass");
            Material first = materials[1, 0];
            for (int channel = 0; channel < 4; channel++)
                Assert.AreEqual(splats[channel], first.GetTexture("_Splat" + channel), "first pass channel " + channel);
            Assert.AreEqual(new Vector2(100f / 6f, 200f / 10f), first.GetTextureScale("_Splat1"), "size over tile size");
            set.Dispose();
            Assert.IsTrue(second == null && first == null, "disposed materials are destroyed");
        }

        [Test]
        public void AFirstPassShaderOfAnotherKindGetsNoSplatTextures()
        {
            TerrainData data = TerrainFixture.MakeData(1, 5, Size);
            TerrainFixture.SetLayers(data, 6);
            data.lightmap = TerrainFixture.Solid(Color.white);
            SplatMaterialSet set = new SplatMaterialSet(data);
            int passes;
            Material[,] materials = set.GetSplatMaterials(2, 50f, out passes);
            Assert.AreEqual(1, passes, "pass count");
            Assert.IsNull(materials[2, 0].GetTexture("_Control"), "no control texture");
            Assert.IsNull(materials[2, 0].GetTexture("_Splat0"), "no splat texture");

            // Mode 2 binds the fade before the shader is asked what it is.
            float t = (float)(0.8 * 50f);
            float span = (float)(50f - t);
            Color fade = materials[2, 0].GetColor("_FadeParameters");
            Assert.AreEqual(new Color(1f, (float)(1.0 / 50f), (float)(1.0 / span), (float)(-t / span)), fade, "fade vector");
            Assert.AreEqual(data.lightmap, materials[2, 0].GetTexture("_Lightmap"), "lightmap bound");
            set.Dispose();
        }

        [Test]
        public void EachModeKeepsItsOwnMaterials()
        {
            TerrainData data = TerrainFixture.MakeData(1, 5, Size);
            TerrainFixture.SetLayers(data, 2);
            SplatMaterialSet set = new SplatMaterialSet(data);
            int passes;
            Material base0 = set.GetBaseMapMaterial(0);
            Material splat0 = set.GetSplatMaterials(0, 10f, out passes)[0, 0];
            Material base1 = set.GetBaseMapMaterial(1);
            Material splat1 = set.GetSplatMaterials(1, 10f, out passes)[1, 0];
            Assert.AreNotEqual(base0, base1, "a base map material per mode");
            Assert.AreNotEqual(splat0, splat1, "splat materials per mode");
            Assert.AreSame(base0, set.GetBaseMapMaterial(0), "mode 0's base map again");
            Assert.AreSame(splat0, set.GetSplatMaterials(0, 10f, out passes)[0, 0], "mode 0's splat pass again");
            Assert.AreEqual("Hidden/Terrain/Vertex Lit Base Map", base0.shader.name, "mode 0's base map shader");
            Assert.AreEqual("Hidden/Terrain/Lightmapped First Pass", splat1.shader.name, "mode 1's first pass shader");
            Assert.AreEqual(data.GetBaseMap(), base1.GetTexture("_BaseMap"), "the base map");
            set.Dispose();
        }
    }
}
