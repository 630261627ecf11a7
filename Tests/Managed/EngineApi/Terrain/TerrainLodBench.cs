using System;
using System.Diagnostics;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // The level of detail of two terrains of 4,096 leaf patches each, side by side, for a camera
    // flying low along their seam with a fine pixel error (hundreds of patches drawn): UpdateLOD of
    // both, then EnforceConstraints of both, per frame.
    // Prints the time a frame and the bytes allocated over the measured frames; fails above 1 ms a
    // frame or with any allocation.
    public class TerrainLodBench
    {
        const int Levels = 6;
        const int WarmFrames = 20;
        const int Frames = 400;

        [Test]
        public void TwoTerrainsOfSixLevelsChooseTheirPatchesWithinAMillisecond()
        {
            Vector3 size = new Vector3(1024f, 80f, 1024f);
            TerrainRenderer a = new TerrainRenderer(TerrainFixture.MakeData(Levels, 17, size), Vector3.zero);
            TerrainRenderer b = new TerrainRenderer(TerrainFixture.MakeData(Levels, 17, size), new Vector3(1024f, 0f, 0f));
            a.SetNeighbors(null, null, b, null);
            b.SetNeighbors(a, null, null, null);
            Camera camera = TerrainFixture.MakeCamera(new Vector3(1000f, 60f, 0f), new Vector3(20f, 0f, 0f));
            Transform view = camera.transform;
            Vector3[] path = new Vector3[64];
            for (int i = 0; i < path.Length; i++)
                path[i] = new Vector3(1000f + 16f * (i % 8), 30f + i % 5, 8f * i);

            for (int frame = 0; frame < WarmFrames; frame++)
                Frame(a, b, camera, view, path[frame % path.Length]);
            Stopwatch watch = new Stopwatch();
            GC.Collect();
            long before = GC.GetTotalMemory(false);
            watch.Start();
            for (int frame = 0; frame < Frames; frame++)
                Frame(a, b, camera, view, path[frame % path.Length]);
            watch.Stop();
            long allocated = GC.GetTotalMemory(false) - before;
            double milliseconds = watch.Elapsed.TotalMilliseconds / Frames;
            int drawn = TerrainFixture.CountDrawn(a, Levels) + TerrainFixture.CountDrawn(b, Levels);
            Console.WriteLine("terrain lod: " + milliseconds.ToString("F4") + " ms a frame, " + drawn +
                              " patches drawn in the last, " + allocated + " bytes allocated over " + Frames + " frames");
            Assert.IsTrue(milliseconds < 1.0, "under 1 ms a frame: " + milliseconds);
            Assert.AreEqual(0L, allocated, "no allocation per frame");
            TerrainFixture.Done(camera);
        }

        static void Frame(TerrainRenderer a, TerrainRenderer b, Camera camera, Transform view, Vector3 position)
        {
            view.position = position;
            a.UpdateLOD(camera, 1, 0, 0.02f, 300f, 0);
            b.UpdateLOD(camera, 1, 0, 0.02f, 300f, 0);
            a.EnforceConstraints();
            b.EnforceConstraints();
        }
    }
}
