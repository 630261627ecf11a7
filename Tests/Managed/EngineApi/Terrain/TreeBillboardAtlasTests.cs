using System;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // The billboard images of tree prototypes, on a device that reports vertex programs.
    public class TreeBillboardAtlasTests
    {
        static TreeDatabase Database(params float[] aspects)
        {
            TerrainData data = TerrainFixture.MakeData(1, 5, new Vector3(10f, 10f, 10f));
            TreePrototype[] prototypes = new TreePrototype[aspects.Length];
            for (int i = 0; i < prototypes.Length; i++)
                prototypes[i] = new TreePrototype();
            data.treePrototypes = prototypes;
            NativeLog.TakeReports();
            TreeDatabase database = new TreeDatabase(data);
            NativeLog.TakeReports();
            for (int i = 0; i < aspects.Length; i++)
            {
                database.prototypes[i].height = 4f;
                database.prototypes[i].width = 4f * aspects[i];
                database.prototypes[i].widthToHeight = aspects[i];
            }
            return database;
        }

        static TreeBillboardAtlas Supported(TreeDatabase database)
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            NativeDevice.SetVertexPrograms(true);
            try
            {
                return new TreeBillboardAtlas(database);
            }
            finally
            {
                NativeDevice.SetVertexPrograms(false);
            }
        }

        [Test]
        public void WithoutVertexProgramsTheAtlasIsAnEmptyShell()
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            TreeBillboardAtlas atlas = new TreeBillboardAtlas(Database(1f));
            Assert.IsFalse(atlas.isSupported, "unsupported");
            Assert.IsTrue(atlas.texture == null && atlas.camera == null && atlas.uvRects == null, "nothing made");
            atlas.Cleanup();
        }

        [Test]
        public void CellsAreLaidOutLeftToRightAndTheWidthCapped()
        {
            TreeBillboardAtlas atlas = Supported(Database(1f));
            Assert.IsTrue(atlas.isSupported, "supported");
            Assert.AreEqual(256, atlas.texture.width, "width");
            Assert.AreEqual(256, atlas.texture.height, "height");
            float texel = (float)(1.0 / 256);
            float width = (float)(256.0 / 257f);
            Assert.AreEqual(new Rect(texel, 0f, (float)(width - 2.0 * texel), 1f), atlas.GetUVRect(0), "the cell");
            Assert.IsFalse(atlas.camera.enabled, "the hidden camera only renders on demand");
            Assert.AreEqual(0, atlas.camera.cullingMask, "no scene objects");
            atlas.Cleanup();

            // Two cells of 1500 pixels with their extra pixel: 3000 in all, whose closest power of two is 2048.
            TreeBillboardAtlas wide = Supported(Database(1499f / 256f, 1499f / 256f));
            Assert.AreEqual(2048, wide.texture.width, "capped width");
            Assert.AreEqual((float)((double)(float)(1499.0 / 3000) + (float)(1.0 / 2048)), wide.GetUVRect(1).x,
                            "the second cell starts after the first, its extra pixel left out");
            wide.Cleanup();
        }

        [Test]
        public void OnlyBothAnglesMovingRendersAgain()
        {
            // A device that makes render targets, so that the atlas texture exists once rendered.
            NativeTextures.UseTargetMakingDevice(true);
            try
            {
                RendersOnlyWhenBothAnglesMove();
            }
            finally
            {
                NativeTextures.UseTargetMakingDevice(false);
            }
        }

        static void RendersOnlyWhenBothAnglesMove()
        {
            TreeBillboardAtlas atlas = Supported(Database(1f, 0.5f));
            Camera camera = TerrainFixture.MakeCamera(Vector3.zero, new Vector3(10f, 20f, 0f));
            atlas.Render(camera, new Light[0]);
            Assert.IsTrue(Math.Abs(atlas.lastPitch - 10f) < 1e-3, "rendered at the first request");
            Assert.IsTrue(atlas.texture.IsCreated(), "the texture exists");
            Vector3[] turns = { new Vector3(10.05f, 120f, 0f), new Vector3(40f, 20.05f, 0f) };
            foreach (Vector3 turn in turns)
            {
                camera.transform.eulerAngles = turn;
                atlas.Render(camera, new Light[0]);
                Assert.IsTrue(Math.Abs(atlas.lastPitch - 10f) < 1e-3 && Math.Abs(atlas.lastYaw - 20f) < 1e-3,
                              "not rendered again for " + turn);
            }
            camera.transform.eulerAngles = new Vector3(40f, 120f, 0f);
            atlas.Render(camera, new Light[0]);
            Assert.IsTrue(Math.Abs(atlas.lastPitch - 40f) < 1e-3 && Math.Abs(atlas.lastYaw - 120f) < 1e-3, "rendered again");
            atlas.Cleanup();
            TerrainFixture.Done(camera);
        }
    }
}
