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

        // Billboard images drawn in plain white, whatever the tree's material draws.
        const string WhiteBillboardShader =
            "Shader \"Tests/White Billboard\" { SubShader { Pass { Cull Off Color (1,1,1,1) } } }";

        // A 2 x 4 triangle standing at the origin, its material naming the white billboard shader.
        static GameObject WhiteTree()
        {
            NativeShaders.AddShader(WhiteBillboardShader);
            GameObject prefab = new GameObject("White tree");
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(-1f, 0f, 0f), new Vector3(0f, 4f, 0f), new Vector3(1f, 0f, 0f) };
            mesh.triangles = new int[] { 0, 1, 2 };
            mesh.RecalculateBounds();
            ((MeshFilter)prefab.AddComponent(typeof(MeshFilter))).sharedMesh = mesh;
            string shader = "Shader \"Tests/Tree\" { SubShader { Tags { \"BillboardShader\" = \"Tests/White Billboard\" } " +
                            "Pass { Color (1,0,0,1) } } }";
            ((Renderer)prefab.AddComponent("MeshRenderer")).sharedMaterials = new Material[] { new Material(shader) };
            return prefab;
        }

        [Test]
        public void APrototypeWithoutBillboardMaterialsLeavesItsCellAtTheBackground()
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            NativeTextures.UseFramebufferTargetDevice(true);
            try
            {
                TerrainData data = TerrainFixture.MakeData(1, 5, new Vector3(10f, 10f, 10f));
                TreePrototype[] prototypes = { new TreePrototype(), new TreePrototype(), new TreePrototype() };
                prototypes[0].prefab = WhiteTree();
                prototypes[1].prefab = new GameObject("Tree without a renderer");
                prototypes[2].prefab = WhiteTree();
                data.treePrototypes = prototypes;
                NativeLog.TakeReports();
                TreeDatabase database = new TreeDatabase(data);
                NativeLog.TakeReports();
                TreeDatabase.Prototype bare = database.prototypes[1];
                Assert.IsNull(bare.billboardMaterials, "the prototype without a renderer has no billboard materials");
                bare.height = 4f;
                bare.width = 4f;
                bare.widthToHeight = 1f;

                TreeBillboardAtlas atlas = Supported(database);
                Camera camera = TerrainFixture.MakeCamera(Vector3.zero, new Vector3(0f, 0f, 0f));
                atlas.Render(camera, new Light[0]);
                // The middle of each cell, at the height of the trees' middles.
                Color32[] middles = new Color32[3];
                for (int i = 0; i < middles.Length; i++)
                {
                    Rect cell = atlas.GetUVRect(i);
                    int x = (int)((cell.x + cell.width * 0.5) * atlas.texture.width);
                    Assert.IsTrue(NativeTextures.ReadTargetPixel(atlas.texture, x, atlas.texture.height / 2, out middles[i]),
                                  "the atlas reads back at " + x);
                }
                // The background (0.2, 0.2, 0.2, 0) in bytes, between two white trees.
                Assert.AreEqual("255 255 255 255, 51 51 51 0, 255 255 255 255",
                                string.Join(", ", Array.ConvertAll(middles, c => c.r + " " + c.g + " " + c.b + " " + c.a)),
                                "the cells' middles");
                atlas.Cleanup();
                database.Cleanup();
                TerrainFixture.Done(camera);
            }
            finally
            {
                NativeTextures.UseFramebufferTargetDevice(false);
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
