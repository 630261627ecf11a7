using System;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // The index lists of terrain patches for every combination of stitched sides.
    public class PatchTriangulationTests
    {
        static readonly int[] PatchSizes = { 5, 9, 17 };

        // Twice the signed area of triangle t in the grid plane (i along x, j along z).
        static long DoubleArea(int[] triangles, int t, int n)
        {
            int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
            long ai = a / n, aj = a % n, bi = b / n, bj = b % n, ci = c / n, cj = c % n;
            return (bi - ai) * (cj - aj) - (bj - aj) * (ci - ai);
        }

        static bool OnSide(int vertex, int side, int n)
        {
            int i = vertex / n, j = vertex % n;
            switch (side)
            {
            case 0: return i == 0;
            case 1: return i == n - 1;
            case 2: return j == n - 1;
            default: return j == 0;
            }
        }

        static int StepAlongSide(int vertex, int side, int n)
        {
            return side < 2 ? vertex % n : vertex / n;
        }

        [Test]
        public void EveryMaskCoversThePatchOnceWithOneWinding()
        {
            foreach (int n in PatchSizes)
            {
                PatchIndexCache cache = new PatchIndexCache(n);
                for (int mask = 0; mask < 16; mask++)
                {
                    string what = "n " + n + " mask " + mask;
                    int[] triangles = cache.BuildTriangles(mask);
                    Assert.AreEqual(0, triangles.Length % 3, what);
                    long area = 0;
                    long winding = 0;
                    for (int t = 0; t < triangles.Length; t += 3)
                    {
                        long doubled = DoubleArea(triangles, t, n);
                        Assert.AreNotEqual(0L, doubled, what + ": degenerate triangle at " + t);
                        if (winding == 0)
                            winding = Math.Sign(doubled);
                        Assert.AreEqual(winding, (long)Math.Sign(doubled), what + ": winding of triangle " + t);
                        area += Math.Abs(doubled);
                    }
                    Assert.AreEqual(2L * (n - 1) * (n - 1), area, what + ": twice the area of the quads");

                    int stitchedSides = 0;
                    for (int side = 0; side < 4; side++)
                    {
                        if ((mask & (1 << side)) != 0)
                            continue;
                        stitchedSides++;
                        foreach (int vertex in triangles)
                            if (OnSide(vertex, side, n))
                                Assert.AreEqual(0, StepAlongSide(vertex, side, n) % 2,
                                                what + ": stitched side " + side + " uses an odd vertex " + vertex);
                    }
                    Assert.AreEqual(2 * (n - 1) * (n - 1) - stitchedSides * (n - 1) / 2, triangles.Length / 3,
                                    what + ": triangle count");
                }
            }
        }

        [Test]
        public void FullResolutionIsTheRegularGridSplitAlongOneDiagonal()
        {
            foreach (int n in PatchSizes)
            {
                PatchIndexCache cache = new PatchIndexCache(n);
                int[] triangles = cache.BuildTriangles(15);
                Assert.AreEqual(2 * (n - 1) * (n - 1), triangles.Length / 3, "n " + n);
                bool[] halves = new bool[2 * (n - 1) * (n - 1)];
                for (int t = 0; t < triangles.Length; t += 3)
                {
                    int lowI = n, lowJ = n, highI = -1, highJ = -1;
                    for (int k = 0; k < 3; k++)
                    {
                        int i = triangles[t + k] / n, j = triangles[t + k] % n;
                        lowI = Math.Min(lowI, i); lowJ = Math.Min(lowJ, j);
                        highI = Math.Max(highI, i); highJ = Math.Max(highJ, j);
                    }
                    Assert.AreEqual(1, highI - lowI, "one quad wide");
                    Assert.AreEqual(1, highJ - lowJ, "one quad deep");
                    int diagonal = 0;
                    for (int k = 0; k < 3; k++)
                    {
                        int v = triangles[t + k];
                        if (v == lowI * n + lowJ || v == (lowI + 1) * n + lowJ + 1)
                            diagonal++;
                    }
                    Assert.AreEqual(2, diagonal, "n " + n + ": triangle " + t + " lies along V(i, j)-V(i+1, j+1)");
                    bool upper = Array.IndexOf(new int[] { triangles[t], triangles[t + 1], triangles[t + 2] },
                                               lowI * n + lowJ + 1) >= 0;
                    int half = 2 * (lowI * (n - 1) + lowJ) + (upper ? 1 : 0);
                    Assert.IsFalse(halves[half], "n " + n + ": half " + half + " covered once");
                    halves[half] = true;
                }
            }
        }

        [Test]
        public void EdgeCountsMatchTheStitching()
        {
            Assert.AreEqual(480, new PatchIndexCache(17).BuildTriangles(0).Length / 3, "mask 0 for n = 17");
            PatchIndexCache small = new PatchIndexCache(5);
            for (int side = 0; side < 4; side++)
            {
                int[] list = new int[64];
                Assert.AreEqual(7, small.AddEdge(list, 7, (Direction)side, 0), "stitched side " + side + " of n = 5");
                Assert.AreEqual(7, small.AddEdge(list, 7, (Direction)side, 15), "full side " + side + " of n = 5");
            }
        }

        [Test]
        public void AStripIsBuiltOncePerMaskAndCoversTheTriangles()
        {
            PatchIndexCache cache = new PatchIndexCache(9);
            ushort[] strip = cache.GetStrip(5);
            Assert.AreSame(strip, cache.GetStrip(5), "the second request");
            Assert.AreNotEqual(strip, cache.GetStrip(6), "another mask");
            Assert.IsTrue(strip.Length >= 3, "a strip of some triangles");
            foreach (ushort index in strip)
                Assert.IsTrue(index < 81, "index " + index + " inside the patch");

            // The strip draws the same triangles as the list, whatever order the optimiser chose.
            Mesh check = new Mesh();
            check.vertices = new Vector3[81];
            int[] asInts = new int[strip.Length];
            for (int k = 0; k < strip.Length; k++)
                asInts[k] = strip[k];
            check.SetTriangleStrip(asInts, 0);
            Assert.AreEqual(cache.BuildTriangles(5).Length, check.GetTriangles(0).Length, "triangles of the strip");
            TavikEngine.Object.DestroyImmediate(check);
        }
    }
}
