using System;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // Two terrains side by side, drawn through their terrain renderers onto the offscreen surface.
    public class TerrainPictureTests
    {
        const int Levels = 2;
        static readonly Vector3 Size = new Vector3(64f, 12f, 64f);

        // A control map of 8 x 8 cells alternating all weight on layer 0 (red) and on layer 1 (blue):
        // red, green and blue hold (1 + weight) / 2, alpha layer 3's weight.
        static Texture2D CheckerControl()
        {
            Texture2D control = new Texture2D(8, 8, TextureFormat.ARGB32, false);
            control.filterMode = FilterMode.Point;
            control.wrapMode = TextureWrapMode.Clamp;
            Color[] pixels = new Color[64];
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 8; x++)
                    pixels[y * 8 + x] = (x + y) % 2 == 0 ? new Color(1f, 0.5f, 0.5f, 0f) : new Color(0.5f, 1f, 0.5f, 0f);
            control.SetPixels(pixels);
            control.Apply();
            return control;
        }

        static TerrainData CheckerTerrain()
        {
            TerrainData data = TerrainFixture.MakeData(Levels, 9, Size);
            Color[] colors = { Color.red, Color.blue, Color.green, Color.white };
            SplatPrototype[] layers = new SplatPrototype[4];
            for (int i = 0; i < 4; i++)
            {
                layers[i] = new SplatPrototype();
                layers[i].texture = TerrainFixture.Solid(colors[i]);
            }
            data.splatPrototypes = layers;
            NativeTerrain.SetAlphamaps(data, 4, new Texture2D[] { CheckerControl() });
            data.lightmap = TerrainFixture.Solid(Color.white);
            return data;
        }

        [Test]
        public void TwoCheckeredTerrainsMeetWithoutAGap()
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            NativeDevice.InstallScene();
            TerrainRenderer a = new TerrainRenderer(CheckerTerrain(), Vector3.zero);
            TerrainRenderer b = new TerrainRenderer(CheckerTerrain(), new Vector3(64f, 0f, 0f));
            a.SetNeighbors(null, null, b, null);
            b.SetNeighbors(a, null, null, null);
            // Above the seam, looking down it at 50 degrees: the seam is the picture's middle column.
            Camera camera = TerrainFixture.MakeCamera(new Vector3(64f, 45f, -18f), new Vector3(50f, 0f, 0f));
            TerrainRenderer[] both = { a, b };
            // b is content with coarser patches than a, so the seam joins different levels.
            a.UpdateLOD(camera, 1, 0, 2f, float.PositiveInfinity, 0);
            b.UpdateLOD(camera, 1, 0, 16f, float.PositiveInfinity, 0);
            foreach (TerrainRenderer renderer in both)
                renderer.EnforceConstraints();
            foreach (TerrainRenderer renderer in both)
                renderer.Render(camera, 0, 50f, false);
            camera.Render();

            // The seam joins patches of different levels: some side along it is stitched.
            int stitched = 0;
            foreach (QuadTreeNode node in TerrainFixture.Nodes(a, Levels))
                if (node.visibility == Visibility.Drawn && node.x == a.GetPatchesPerSide(node.level) - 1 &&
                    (node.edgeMask & (1 << (int)Direction.Right)) == 0)
                    stitched++;
            foreach (QuadTreeNode node in TerrainFixture.Nodes(b, Levels))
                if (node.visibility == Visibility.Drawn && node.x == 0 && (node.edgeMask & (1 << (int)Direction.Left)) == 0)
                    stitched++;
            Assert.IsTrue(stitched > 0, "a stitched side along the seam");

            string mismatch = NativeDevice.MatchGolden("Tests/Managed/EngineApi/Terrain/Goldens/CheckeredTerrains.png");
            Assert.AreEqual("", mismatch, "the picture");

            // Along the seam the terrain runs unbroken from its near to its far edge: no background
            // pixel lies between two terrain pixels of a column.
            for (int column = 158; column <= 162; column++)
            {
                int first = -1, last = -1;
                bool[] terrain = new bool[480];
                for (int row = 0; row < 480; row++)
                {
                    Color32 pixel;
                    NativeDevice.ReadPixel(column, row, out pixel);
                    terrain[row] = (pixel.r > 200 && pixel.g < 40 && pixel.b < 40) ||
                                   (pixel.b > 200 && pixel.r < 40 && pixel.g < 40);
                    if (terrain[row])
                    {
                        if (first < 0)
                            first = row;
                        last = row;
                    }
                }
                Assert.IsTrue(last - first > 200, "column " + column + " crosses the terrain: " + first + ".." + last);
                for (int row = first; row <= last; row++)
                    Assert.IsTrue(terrain[row], "column " + column + " row " + row + " shows no terrain");
            }
            TerrainFixture.Done(camera);
            a.Dispose();
            b.Dispose();
        }
    }
}
