using System;
using System.Diagnostics;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // Culling 20,000 trees of one terrain for one camera standing among them, a frame at a time, through
    // the tree renderer's culling walk. Prints the time a frame and the bytes allocated a frame; fails
    // when a frame allocates more than its lists of visible trees hold (boxed instances and list slots).
    public class TreeCullingBench
    {
        const int Trees = 20000;
        const int WarmFrames = 10;
        const int Frames = 200;

        [Test]
        public void TwentyThousandTreesAreCulledForOneCamera()
        {
            // Billboards on, as on a device with render textures and vertex programs: trees out to 600.
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            NativeTextures.UseTargetMakingDevice(true);
            NativeDevice.SetVertexPrograms(true);
            try
            {
                CullTwentyThousandTrees();
            }
            finally
            {
                NativeDevice.SetVertexPrograms(false);
                NativeTextures.UseTargetMakingDevice(false);
            }
        }

        static void CullTwentyThousandTrees()
        {
            TerrainData data = TerrainFixture.MakeData(1, 5, new Vector3(1000f, 50f, 1000f));
            GameObject prefab = new GameObject("Bench tree");
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(-1f, 0f, -1f), new Vector3(1f, 6f, 1f), new Vector3(1f, 0f, -1f) };
            mesh.triangles = new int[] { 0, 1, 2 };
            mesh.RecalculateBounds();
            ((MeshFilter)prefab.AddComponent(typeof(MeshFilter))).sharedMesh = mesh;
            ((Renderer)prefab.AddComponent("MeshRenderer")).sharedMaterials =
                new Material[] { new Material("Shader \"Bench/Bark\" { SubShader { Pass { Color (1,1,1,1) } } }") };
            TreePrototype prototype = new TreePrototype();
            prototype.prefab = prefab;
            data.treePrototypes = new TreePrototype[] { prototype };
            TreeInstance[] trees = new TreeInstance[Trees];
            System.Random random = new System.Random(7);
            for (int i = 0; i < Trees; i++)
            {
                trees[i].position = new Vector3((float)random.NextDouble(), 0f, (float)random.NextDouble());
                trees[i].widthScale = 1f;
                trees[i].heightScale = 1f;
            }
            data.treeInstances = trees;
            NativeLog.TakeReports();
            TreeRenderer renderer = new TreeRenderer(new TreeDatabase(data), Vector3.zero);
            NativeLog.TakeReports();
            Camera camera = TerrainFixture.MakeCamera(new Vector3(500f, 10f, 300f), new Vector3(10f, 0f, 0f));
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(camera);
            // Distances as a terrain passes them: billboards from 50, trees to 600.
            renderer.Render(camera, new Light[0], 50f, 600f, 5f, 50, false, 0);
            System.Collections.ArrayList billboards = new System.Collections.ArrayList(Trees);
            renderer.fullTrees.Capacity = Trees;
            Vector3 eye = camera.transform.position;

            for (int frame = 0; frame < WarmFrames; frame++)
                Cull(renderer, planes, billboards, eye);
            Stopwatch watch = new Stopwatch();
            GC.Collect();
            long before = GC.GetTotalMemory(false);
            watch.Start();
            for (int frame = 0; frame < Frames; frame++)
                Cull(renderer, planes, billboards, eye);
            watch.Stop();
            long allocated = GC.GetTotalMemory(false) - before;
            int listed = renderer.fullTrees.Count + billboards.Count;
            double milliseconds = watch.Elapsed.TotalMilliseconds / Frames;
            Console.WriteLine("tree culling: " + milliseconds.ToString("F4") + " ms a frame for " + Trees + " trees, " +
                              renderer.fullTrees.Count + " full, " + billboards.Count + " billboards, " +
                              renderer.visibleLeaves.Count + " leaf billboards, " + allocated / Frames + " bytes a frame");
            // A boxed tree instance is at most 64 bytes; a leaf listed once more adds a slot.
            Assert.IsTrue(allocated / Frames <= 64L * listed + 16L * renderer.visibleLeaves.Count + 1024,
                          "only the frame's lists allocate: " + allocated / Frames);
            renderer.Cleanup();
            TerrainFixture.Done(camera);
        }

        static void Cull(TreeRenderer renderer, Plane[] planes, System.Collections.ArrayList billboards, Vector3 eye)
        {
            renderer.fullTrees.Clear();
            renderer.visibleLeaves.Clear();
            billboards.Clear();
            renderer.CullNode(renderer.root, planes, billboards, eye);
        }
    }
}
