using System;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // Grass and detail meshes per patch around the camera.
    public class DetailRendererTests
    {
        static readonly Vector3 Size = new Vector3(64f, 8f, 64f);

        static TerrainData MakeData(int patches)
        {
            TerrainData data = TerrainFixture.MakeData(2, 5, Size);
            NativeTerrain.SetDetailPatches(data, patches, TerrainFixture.Solid(Color.green));
            return data;
        }

        static Camera LookingDown(Vector3 position)
        {
            return TerrainFixture.MakeCamera(position, new Vector3(90f, 0f, 0f));
        }

        [Test]
        public void WithoutPatchesNothingIsDrawnAndTheWindHolds()
        {
            DetailRenderer renderer = new DetailRenderer(MakeData(0), Vector3.zero);
            Camera camera = LookingDown(new Vector3(32f, 20f, 32f));
            int before = NativeDevice.QueuedDrawCount(camera);
            NativeClock.AdvanceRealTime(0.5);
            NativeClock.NextFrame();
            Assert.IsTrue(Time.deltaTime > 0f && Application.isPlaying, "a frame of play went by");
            renderer.Render(camera, new Light[0], 30f, false, 0);
            Assert.AreEqual(0f, renderer.WavingTime, "the phase holds");
            Assert.AreEqual(before, NativeDevice.QueuedDrawCount(camera), "nothing drawn");
            renderer.Dispose();

            TerrainData data = MakeData(4);
            data.wavingGrassStrength = 2f;
            DetailRenderer windy = new DetailRenderer(data, Vector3.zero);
            windy.Render(camera, new Light[0], 30f, false, 0);
            float expected = (float)((double)(float)((double)Time.deltaTime * 2f) * 0.05);
            Assert.AreEqual(expected, windy.WavingTime, "with patches the wind moves on");
            windy.Dispose();
            TerrainFixture.Done(camera);
        }

        [Test]
        public void OutsidePlayTheWindHolds()
        {
            TerrainData data = MakeData(4);
            data.wavingGrassStrength = 2f;
            DetailRenderer renderer = new DetailRenderer(data, Vector3.zero);
            Camera camera = LookingDown(new Vector3(32f, 20f, 32f));
            NativeClock.AdvanceRealTime(0.5);
            NativeClock.NextFrame();
            float step = (float)((double)(float)((double)Time.deltaTime * 2f) * 0.05);
            Assert.IsTrue(step > 0f, "a frame went by");
            NativeApplication.SetPlaying(false);
            try
            {
                int before = NativeDevice.QueuedDrawCount(camera);
                renderer.Render(camera, new Light[0], 30f, false, 0);
                renderer.Render(camera, new Light[0], 30f, false, 0);
                Assert.AreEqual(0f, renderer.WavingTime, "the phase holds");
                Assert.IsTrue(NativeDevice.QueuedDrawCount(camera) > before, "the grass is still drawn");
            }
            finally
            {
                NativeApplication.SetPlaying(true);
            }
            renderer.Render(camera, new Light[0], 30f, false, 0);
            Assert.AreEqual(step, renderer.WavingTime, "in play the wind moves on");
            renderer.Dispose();
            TerrainFixture.Done(camera);
        }

        [Test]
        public void TheRangeIsTheFlooredQuotientPlusTwoAndModeZeroNeedsItsShader()
        {
            DetailRenderer renderer = new DetailRenderer(MakeData(16), Vector3.zero);
            Assert.IsFalse(Shader.Find("Hidden/Terrain/Detail Billboard").isSupported, "billboards need vertex programs");
            Camera camera = LookingDown(new Vector3(32f, 20f, 32f));
            NativeTerrain.ResetCounts();
            // 16 patches over 64 units and a distance of 8 make exactly 2: the range is 4 patches a side.
            renderer.Render(camera, new Light[0], 8f, false, 0);
            Assert.AreEqual(81, NativeTerrain.DetailMeshesMade(1), "9 x 9 patches of mode 1");
            Assert.AreEqual(81, NativeTerrain.DetailMeshesMade(2), "and of mode 2");
            Assert.AreEqual(0, NativeTerrain.DetailMeshesMade(0), "none of mode 0 without its shader");
            NativeTerrain.ResetCounts();
            renderer.Render(camera, new Light[0], 8f, false, 0);
            Assert.AreEqual(0, NativeTerrain.DetailMeshesMade(1) + NativeTerrain.DetailMeshesMade(2), "kept the next frame");
            renderer.Render(camera, new Light[0], 8f, true, 0);
            Assert.AreEqual(162, NativeTerrain.DetailMeshesMade(1) + NativeTerrain.DetailMeshesMade(2),
                            "a lightmap change makes every mesh again");
            renderer.Dispose();
            TerrainFixture.Done(camera);
        }

        [Test]
        public void ACameraOutsideTheTerrainDrawsWhatIsInReach()
        {
            DetailRenderer renderer = new DetailRenderer(MakeData(8), Vector3.zero);
            Camera camera = TerrainFixture.MakeCamera(new Vector3(-6f, 6f, 32f), new Vector3(20f, 90f, 0f));
            int before = NativeDevice.QueuedDrawCount(camera);
            renderer.Render(camera, new Light[0], 16f, false, 0);
            int drawn = NativeDevice.QueuedDrawCount(camera) - before;
            Assert.IsTrue(drawn > 0, "patches near the edge drawn: " + drawn);
            // Grass of at most the two nearest columns within 16 of x = -6, five rows deep.
            Assert.IsTrue(drawn <= 2 * 5, "only what lies within the distance: " + drawn);
            renderer.Dispose();
            TerrainFixture.Done(camera);
        }

        [Test]
        public void APatchOutOfRangeForAFrameIsMadeAgainOnReturn()
        {
            DetailRenderer renderer = new DetailRenderer(MakeData(8), Vector3.zero);
            Camera camera = LookingDown(new Vector3(4f, 20f, 4f));
            renderer.Render(camera, new Light[0], 4f, false, 0);
            NativeTerrain.ResetCounts();
            camera.transform.position = new Vector3(60f, 20f, 60f);
            renderer.Render(camera, new Light[0], 4f, false, 0);
            int far = NativeTerrain.DetailMeshesMade(1);
            camera.transform.position = new Vector3(4f, 20f, 4f);
            NativeTerrain.ResetCounts();
            renderer.Render(camera, new Light[0], 4f, false, 0);
            Assert.IsTrue(far > 0, "the far corner's patches made");
            Assert.AreEqual(9, NativeTerrain.DetailMeshesMade(1), "the corner's 3 x 3 patches made again");
            renderer.Dispose();
            TerrainFixture.Done(camera);
        }

        [Test]
        public void EmptyAndDirtyPatches()
        {
            TerrainData data = MakeData(8);
            NativeTerrain.SetDetailPatchState(data, 0, 0, true, false);
            DetailRenderer renderer = new DetailRenderer(data, Vector3.zero);
            Camera camera = LookingDown(new Vector3(4f, 20f, 4f));
            NativeTerrain.ResetCounts();
            renderer.Render(camera, new Light[0], 4f, false, 0);
            Assert.AreEqual(8, NativeTerrain.DetailMeshesMade(1), "the empty patch is skipped");
            NativeTerrain.SetDetailPatchState(data, 1, 1, false, true);
            renderer.ReloadDirtyPatches();
            NativeTerrain.ResetCounts();
            renderer.Render(camera, new Light[0], 4f, false, 0);
            Assert.AreEqual(1, NativeTerrain.DetailMeshesMade(1), "the dirty patch only made again");
            renderer.Dispose();
            TerrainFixture.Done(camera);
        }
    }
}
