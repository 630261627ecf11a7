using System;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // The level of detail of the terrain quadtree and its restriction across terrain borders.
    public class QuadTreeTests
    {
        const int Levels = 3;
        static readonly Vector3 Size = new Vector3(64f, 16f, 64f);

        static TerrainRenderer MakeRenderer(Vector3 position)
        {
            return new TerrainRenderer(TerrainFixture.MakeData(Levels, 5, Size), position);
        }

        [Test]
        public void AFarCameraDrawsTheRootAlone()
        {
            TerrainRenderer renderer = MakeRenderer(Vector3.zero);
            Camera camera = TerrainFixture.MakeCamera(new Vector3(32f, 10f, -100000f), Vector3.zero);
            renderer.UpdateLOD(camera, 1, 0, 5f, 0f, 0);
            foreach (QuadTreeNode node in TerrainFixture.Nodes(renderer, Levels))
                Assert.AreEqual(node.level == Levels ? Visibility.Drawn : Visibility.Hidden, node.visibility,
                                "node " + node.x + " " + node.y + " " + node.level);
            Assert.AreSame(renderer.GetRoot(), renderer.GetNode(0, 0, Levels), "the root is the last node");
            TerrainFixture.Done(camera);
        }

        [Test]
        public void TheLodLimitBoundsRefinement()
        {
            TerrainRenderer renderer = MakeRenderer(Vector3.zero);
            Camera camera = TerrainFixture.MakeCamera(new Vector3(32f, 10f, 32f), Vector3.zero);
            renderer.UpdateLOD(camera, 1, Levels, 0.01f, 0f, 0);
            Assert.AreEqual(1, TerrainFixture.CountDrawn(renderer, Levels), "limit M: the root only");
            Assert.AreEqual(Visibility.Drawn, renderer.GetRoot().visibility, "the root");

            renderer.UpdateLOD(camera, 1, 0, 0.01f, 0f, 0);
            Assert.IsTrue(TerrainFixture.CountDrawn(renderer, Levels) > 4, "limit 0 close up refines");
            TerrainFixture.Done(camera);
        }

        [Test]
        public void AnInfiniteErrorRefinesToTheLimitAtAnyDistance()
        {
            TerrainData data = TerrainFixture.MakeData(Levels, 5, Size);
            for (int l = 1; l <= Levels; l++)
                for (int y = 0; y < 1 << (Levels - l); y++)
                    for (int x = 0; x < 1 << (Levels - l); x++)
                        NativeTerrain.SetError(data, x, y, l, float.PositiveInfinity);
            TerrainRenderer renderer = new TerrainRenderer(data, Vector3.zero);
            Camera camera = TerrainFixture.MakeCamera(new Vector3(0f, 0f, -1e7f), Vector3.zero);
            for (int limit = 0; limit <= 1; limit++)
            {
                renderer.UpdateLOD(camera, 1, limit, 5f, 0f, 0);
                foreach (QuadTreeNode node in TerrainFixture.Nodes(renderer, Levels))
                    Assert.AreEqual(node.level == limit ? Visibility.Drawn : node.level > limit ? Visibility.Split : Visibility.Hidden,
                                    node.visibility, "limit " + limit + ": node at level " + node.level);
            }
            TerrainFixture.Done(camera);
        }

        // The largest level difference between drawn nodes of a's right edge and b's left edge whose
        // sides overlap.
        static int WorstStepAcrossBorder(TerrainRenderer a, TerrainRenderer b)
        {
            int worst = 0;
            foreach (QuadTreeNode node in TerrainFixture.Nodes(a, Levels))
            {
                if (node.visibility != Visibility.Drawn || node.x != a.GetPatchesPerSide(node.level) - 1)
                    continue;
                foreach (QuadTreeNode beyond in TerrainFixture.Nodes(b, Levels))
                {
                    if (beyond.visibility != Visibility.Drawn || beyond.x != 0)
                        continue;
                    int low = Math.Max(node.y << node.level, beyond.y << beyond.level);
                    int high = Math.Min((node.y + 1) << node.level, (beyond.y + 1) << beyond.level);
                    if (low < high)
                        worst = Math.Max(worst, Math.Abs(beyond.level - node.level));
                }
            }
            return worst;
        }

        [Test]
        public void NeighbouringTerrainsDifferByAtMostOneLevelAcrossTheBorder()
        {
            TerrainRenderer a = MakeRenderer(Vector3.zero);
            TerrainRenderer b = MakeRenderer(new Vector3(64f, 0f, 0f));
            a.SetNeighbors(null, null, b, null);
            b.SetNeighbors(a, null, null, null);
            // Close to a's far corner from b: a refines fully there, b hardly at all.
            Camera camera = TerrainFixture.MakeCamera(new Vector3(60f, 12f, 2f), Vector3.zero);
            a.UpdateLOD(camera, 1, 0, 0.02f, 0f, 0);
            b.UpdateLOD(camera, 1, Levels, 0.02f, 0f, 0);
            Assert.IsTrue(WorstStepAcrossBorder(a, b) >= 2, "before: a fine patch beside a coarse one");
            a.EnforceConstraints();
            b.EnforceConstraints();
            Assert.IsTrue(WorstStepAcrossBorder(a, b) <= 1, "after: at most one level");
            TerrainFixture.Done(camera);
        }

        [Test]
        public void ADiagonalAddressWalksThroughTwoNeighbours()
        {
            TerrainRenderer middle = MakeRenderer(Vector3.zero);
            TerrainRenderer left = MakeRenderer(new Vector3(-64f, 0f, 0f));
            TerrainRenderer below = MakeRenderer(new Vector3(0f, 0f, -64f));
            TerrainRenderer diagonal = MakeRenderer(new Vector3(-64f, 0f, -64f));
            middle.SetNeighbors(left, null, null, below);
            left.SetNeighbors(null, null, middle, diagonal);
            for (int l = 0; l <= Levels; l++)
            {
                int w = middle.GetPatchesPerSide(l);
                TerrainRenderer owner;
                QuadTreeNode node = middle.GetNode(-1, -1, l, out owner);
                Assert.AreSame(diagonal.GetNode(w - 1, w - 1, l), node, "level " + l);
                Assert.AreSame(diagonal, owner, "owner at level " + l);
                Assert.IsNull(middle.GetNode(-2, 0, l), "two steps out at level " + l);
                Assert.IsNull(middle.GetNode(w, 0, l), "no right neighbour at level " + l);
            }
            Assert.IsNull(middle.GetNode(0, 0, Levels + 1), "above the root");
            Assert.IsNull(middle.GetNode(0, 0, -1), "below level 0");
        }

        [Test]
        public void APatchSizeBeyondSixteenBitIndicesIsRefused()
        {
            TerrainData data = new TerrainData();
            data.Init(257, 257, 257);
            NativeLog.TakeReports();
            TerrainRenderer renderer = new TerrainRenderer(data, Vector3.zero);
            string reports = NativeLog.TakeReports();
            Assert.IsTrue(reports.Contains("Terrain patch size 257 needs 66049 vertices"), reports);
            Assert.IsNull(renderer.GetRoot(), "no nodes");
            Camera camera = TerrainFixture.MakeCamera(Vector3.zero, Vector3.zero);
            renderer.UpdateLOD(camera, 1, 0, 5f, 0f, 0);
            renderer.EnforceConstraints();
            renderer.Render(camera, 0, 10f, false);
            Assert.AreEqual(0, NativeDevice.QueuedDrawCount(camera), "nothing drawn");
            TerrainFixture.Done(camera);
        }
    }
}
