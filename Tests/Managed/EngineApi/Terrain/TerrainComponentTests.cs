using System;
using TavikEngine;
using TavikTests;

// The terrain component as a script of the test assembly, so that tests can add it to game objects.
public class TerrainProbe : Terrain
{
}

namespace TerrainTests
{
    // The terrain component driving its per-camera renderers from the culling entry point.
    public class TerrainComponentTests
    {
        static Terrain MakeTerrain(TerrainData data)
        {
            GameObject gameObject = new GameObject("Terrain");
            Terrain terrain = (Terrain)gameObject.AddComponent(typeof(TerrainProbe));
            terrain.enabled = false;
            terrain.terrainData = data;
            terrain.enabled = true;
            return terrain;
        }

        static TerrainData Data()
        {
            TerrainData data = TerrainFixture.MakeData(2, 5, new Vector3(64f, 8f, 64f));
            data.treePrototypes = new TreePrototype[0];
            data.treeInstances = new TreeInstance[0];
            return data;
        }

        static void Done(Terrain terrain, Camera camera)
        {
            TavikEngine.Object.DestroyImmediate(terrain.gameObject);
            TerrainFixture.Done(camera);
        }

        [Test]
        public void AMovedTerrainRebuildsItsRenderersBeforeDrawing()
        {
            Terrain terrain = MakeTerrain(Data());
            Camera camera = TerrainFixture.MakeCamera(new Vector3(32f, 20f, -40f), new Vector3(20f, 0f, 0f));
            Camera.SetupCurrent(camera);
            Terrain.CullAllTerrains();
            TerrainRenderer first = terrain.GetTerrainRendererDontCreate();
            Assert.IsNotNull(first, "a renderer for the camera");
            terrain.transform.position = new Vector3(10f, 0f, 0f);
            Terrain.CullAllTerrains();
            TerrainRenderer second = terrain.GetTerrainRendererDontCreate();
            Assert.IsTrue(second != null && !ReferenceEquals(first, second), "made again for the new place");
            Assert.IsNull(first.GetRoot().mesh, "the old one disposed");
            Done(terrain, camera);
        }

        [Test]
        public void ARendererOutlivesItsCameraForAHundredFrames()
        {
            Terrain terrain = MakeTerrain(Data());
            Camera camera = TerrainFixture.MakeCamera(new Vector3(32f, 20f, -40f), new Vector3(20f, 0f, 0f));
            Camera other = TerrainFixture.MakeCamera(new Vector3(32f, 20f, -40f), new Vector3(20f, 0f, 0f));
            Camera.SetupCurrent(camera);
            Terrain.CullAllTerrains();
            Camera.SetupCurrent(other);
            for (int frame = 1; frame <= 100; frame++)
            {
                NativeClock.NextFrame();
                Terrain.CullAllTerrains();
            }
            Assert.AreEqual(2, terrain.rendererCount, "kept for 100 frames");
            NativeClock.NextFrame();
            Terrain.CullAllTerrains();
            Assert.AreEqual(1, terrain.rendererCount, "dropped after more");
            TerrainFixture.Done(other);
            Done(terrain, camera);
        }

        [Test]
        public void DrawFlagsOneDrawsTheHeightmapOnlyWithoutTheBaseMapLimit()
        {
            TerrainData data = Data();
            TerrainFixture.SetLayers(data, 2);
            Terrain terrain = MakeTerrain(data);
            terrain.drawFlags = 1;
            terrain.basemapDistance = 0.001f;
            Camera camera = TerrainFixture.MakeCamera(new Vector3(32f, 2000f, 32f), new Vector3(90f, 0f, 0f));
            Camera.SetupCurrent(camera);
            int before = NativeDevice.QueuedDrawCount(camera);
            Terrain.CullAllTerrains();
            int[] queued = NativeDevice.QueuedDrawMaterials(camera);
            Assert.AreEqual(before + 1, queued.Length, "the root's one splat pass, however far");
            terrain.SendMessage("OnTerrainChanged", TerrainChangedFlags.DelayedHeightmapUpdate);
            Terrain.CullAllTerrains();
            NativeTerrain.ResetCounts();
            Terrain.CullAllTerrains();
            Assert.AreEqual(0, NativeTerrain.PatchMeshUpdates(), "the delayed change stays pending, nothing reloads");
            Done(terrain, camera);
        }

        [Test]
        public void ATerrainWithoutDataLogsAtEachRequest()
        {
            Terrain terrain = MakeTerrain(null);
            Camera camera = TerrainFixture.MakeCamera(Vector3.zero, Vector3.zero);
            Camera.SetupCurrent(camera);
            NativeLog.TakeReports();
            for (int i = 0; i < 2; i++)
            {
                Terrain.CullAllTerrains();
                string reports = NativeLog.TakeReports();
                Assert.IsTrue(reports.Contains("This terrain has no terrain data to draw."), "request " + i + ": " + reports);
            }
            Assert.AreEqual(0, terrain.rendererCount, "no renderer");
            Done(terrain, camera);
        }
    }
}
