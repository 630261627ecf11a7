using System;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // Patch meshes made, re-indexed and freed as the drawn set changes, and the draws they queue.
    public class PatchDrawingTests
    {
        static readonly Vector3 Size = new Vector3(64f, 16f, 64f);

        static void Frame(TerrainRenderer renderer, Camera camera, int lighting, float splatDistance)
        {
            renderer.UpdateLOD(camera, lighting, 0, 5f, splatDistance, 0);
            renderer.EnforceConstraints();
            renderer.Render(camera, 0, 50f, false);
        }

        static void SetRootError(TerrainData data, int levels, float error)
        {
            NativeTerrain.SetError(data, 0, 0, levels, error);
        }

        [Test]
        public void ASplitNodeLosesItsMeshAndItsChildrenGetTheirs()
        {
            TerrainData data = TerrainFixture.MakeData(1, 5, Size);
            TerrainRenderer renderer = new TerrainRenderer(data, Vector3.zero);
            Camera camera = TerrainFixture.MakeCamera(new Vector3(0f, 0f, -1e6f), Vector3.zero);
            Frame(renderer, camera, 1, 0f);
            QuadTreeNode root = renderer.GetRoot();
            Mesh rootMesh = root.mesh;
            Assert.IsTrue(rootMesh != null, "the drawn root has a mesh");
            Assert.AreEqual((HideFlags)4, rootMesh.hideFlags, "not saved");

            SetRootError(data, 1, float.MaxValue);
            renderer.RecomputeErrors();
            Frame(renderer, camera, 1, 0f);
            Assert.AreEqual(Visibility.Split, root.lastVisibility, "the root split");
            Assert.IsTrue(rootMesh == null && root.mesh == null, "its mesh destroyed in the same pass");
            for (int k = 0; k < 4; k++)
                Assert.IsTrue(renderer.GetChild(root, k).mesh != null, "child " + k + " has its mesh");
            TerrainFixture.Done(camera);
        }

        [Test]
        public void AnUnchangedFrameUpdatesNothing()
        {
            TerrainData data = TerrainFixture.MakeData(2, 5, Size);
            TerrainRenderer renderer = new TerrainRenderer(data, Vector3.zero);
            Camera camera = TerrainFixture.MakeCamera(new Vector3(8f, 14f, 8f), Vector3.zero);
            NativeTerrain.ResetCounts();
            Frame(renderer, camera, 1, 0f);
            int drawn = TerrainFixture.CountDrawn(renderer, 2);
            Assert.AreEqual(drawn, NativeTerrain.PatchMeshUpdates(), "one mesh per drawn node");
            NativeTerrain.ResetCounts();
            Frame(renderer, camera, 1, 0f);
            Assert.AreEqual(0, NativeTerrain.PatchMeshUpdates(), "no mesh made again");
            Assert.AreEqual(0, NativeTerrain.IndexUpdates(), "no indices replaced");
            TerrainFixture.Done(camera);
        }

        [Test]
        public void ANeighbourTurningCoarserReplacesTheIndicesOnce()
        {
            TerrainData dataA = TerrainFixture.MakeData(1, 5, Size);
            TerrainData dataB = TerrainFixture.MakeData(1, 5, Size);
            TerrainRenderer a = new TerrainRenderer(dataA, Vector3.zero);
            TerrainRenderer b = new TerrainRenderer(dataB, new Vector3(64f, 0f, 0f));
            a.SetNeighbors(null, null, b, null);
            b.SetNeighbors(a, null, null, null);
            SetRootError(dataA, 1, float.MaxValue);
            SetRootError(dataB, 1, float.MaxValue);
            a.RecomputeErrors();
            b.RecomputeErrors();
            Camera camera = TerrainFixture.MakeCamera(new Vector3(0f, 0f, -1e6f), Vector3.zero);
            TerrainRenderer[] both = { a, b };
            Action frame = () =>
            {
                foreach (TerrainRenderer renderer in both)
                    renderer.UpdateLOD(camera, 1, 0, 5f, 0f, 0);
                foreach (TerrainRenderer renderer in both)
                    renderer.EnforceConstraints();
                foreach (TerrainRenderer renderer in both)
                    renderer.Render(camera, 0, 50f, false);
            };
            frame();
            QuadTreeNode edge = a.GetNode(1, 0, 0);
            Assert.AreEqual(15, edge.edgeMask, "all sides full while b is as fine");

            SetRootError(dataB, 1, 0f);
            b.RecomputeErrors();
            NativeTerrain.ResetCounts();
            frame();
            Assert.AreEqual(Visibility.Drawn, b.GetRoot().visibility, "b drawn one level coarser");
            Assert.AreEqual(15 & ~(1 << (int)Direction.Right), edge.edgeMask, "the right side stitched");
            Assert.AreEqual(2, NativeTerrain.IndexUpdates(), "once for each of a's two patches beside b");
            Assert.AreEqual(1, NativeTerrain.PatchMeshUpdates(), "b's new root mesh only");
            NativeTerrain.ResetCounts();
            frame();
            Assert.AreEqual(0, NativeTerrain.IndexUpdates(), "and not again");
            TerrainFixture.Done(camera);
        }

        [Test]
        public void NearPatchesDrawEverySplatPassAndFarOnesTheBaseMap()
        {
            TerrainData data = TerrainFixture.MakeData(1, 5, Size);
            TerrainFixture.SetLayers(data, 9);
            TerrainRenderer renderer = new TerrainRenderer(data, Vector3.zero);
            Camera near = TerrainFixture.MakeCamera(new Vector3(0f, 0f, -1e6f), Vector3.zero);
            int before = NativeDevice.QueuedDrawCount(near);
            Frame(renderer, near, 1, float.PositiveInfinity);
            int[] queued = NativeDevice.QueuedDrawMaterials(near);
            Assert.AreEqual(before + 3, queued.Length, "three passes of the root");
            for (int i = 0; i < 3; i++)
                Assert.AreEqual("Terrain splat pass " + i,
                                ((Material)FindMaterial(queued[before + i])).name, "pass " + i + " in order");

            Camera far = TerrainFixture.MakeCamera(new Vector3(0f, 0f, -1e6f), Vector3.zero);
            before = NativeDevice.QueuedDrawCount(far);
            Frame(renderer, far, 1, 1f);
            queued = NativeDevice.QueuedDrawMaterials(far);
            Assert.AreEqual(before + 1, queued.Length, "one draw");
            Assert.AreEqual(renderer.GetBaseMapMaterial(1).GetInstanceID(), queued[before], "with the base map");
            TerrainFixture.Done(near);
            TerrainFixture.Done(far);
        }

        static TavikEngine.Object FindMaterial(int instanceID)
        {
            foreach (Material material in TavikEngine.Object.FindObjectsOfTypeAll(typeof(Material)))
                if (material.GetInstanceID() == instanceID)
                    return material;
            return null;
        }

        [Test]
        public void ResetNodesLetsTheNextRenderRecreateEveryMesh()
        {
            TerrainData data = TerrainFixture.MakeData(2, 5, Size);
            TerrainRenderer renderer = new TerrainRenderer(data, Vector3.zero);
            Camera camera = TerrainFixture.MakeCamera(new Vector3(8f, 14f, 8f), Vector3.zero);
            Frame(renderer, camera, 1, 0f);
            int drawn = TerrainFixture.CountDrawn(renderer, 2);
            Assert.IsTrue(drawn > 1, "some refinement");
            renderer.ResetNodes();
            foreach (QuadTreeNode node in TerrainFixture.Nodes(renderer, 2))
                Assert.IsTrue((object)node.mesh == null && node.visibility == Visibility.Hidden, "reset");
            NativeTerrain.ResetCounts();
            Frame(renderer, camera, 1, 0f);
            Assert.AreEqual(drawn, NativeTerrain.PatchMeshUpdates(), "every drawn mesh made again");
            TerrainFixture.Done(camera);
        }

        // A terrain of two levels drawn in mode 1 from close by; the meshes of its drawn patches.
        static System.Collections.Generic.List<Mesh> DrawnCloseUp(out TerrainRenderer renderer, out Camera camera)
        {
            renderer = new TerrainRenderer(TerrainFixture.MakeData(2, 5, Size), Vector3.zero);
            camera = TerrainFixture.MakeCamera(new Vector3(8f, 14f, 8f), Vector3.zero);
            Frame(renderer, camera, 1, 0f);
            System.Collections.Generic.List<Mesh> meshes = new System.Collections.Generic.List<Mesh>();
            foreach (QuadTreeNode node in TerrainFixture.Nodes(renderer, 2))
                if (node.visibility == Visibility.Drawn)
                    meshes.Add(node.mesh);
            Assert.IsTrue(meshes.Count > 1, "refined patches drawn");
            return meshes;
        }

        [Test]
        public void DisposingAfterALevelOfDetailPassLeavesNoMeshBehind()
        {
            TerrainRenderer renderer;
            Camera camera;
            System.Collections.Generic.List<Mesh> meshes = DrawnCloseUp(out renderer, out camera);
            // From far away only the root is chosen; no render pass follows before the renderer goes.
            camera.transform.position = new Vector3(0f, 0f, -1e6f);
            renderer.UpdateLOD(camera, 1, 0, 5f, 0f, 0);
            renderer.Dispose();
            foreach (Mesh mesh in meshes)
                Assert.IsTrue(mesh == null, "every patch mesh destroyed");
            TerrainFixture.Done(camera);
        }

        [Test]
        public void ALightingChangeDestroysEveryPatchMeshOnce()
        {
            TerrainRenderer renderer;
            Camera camera;
            System.Collections.Generic.List<Mesh> meshes = DrawnCloseUp(out renderer, out camera);
            Assert.IsFalse(NativeTerrain.LastLit(), "mode 1 fills meshes without the lit flag");

            renderer.UpdateLOD(camera, 2, 0, 5f, 0f, 0);
            foreach (Mesh mesh in meshes)
                Assert.IsTrue(mesh == null, "destroyed by the change");
            NativeTerrain.ResetCounts();
            renderer.EnforceConstraints();
            renderer.Render(camera, 0, 50f, false);
            Assert.AreEqual(meshes.Count, NativeTerrain.PatchMeshUpdates(), "made again");
            Assert.IsTrue(NativeTerrain.LastLit(), "mode 2 fills them lit");
            NativeTerrain.ResetCounts();
            Frame(renderer, camera, 2, 0f);
            Assert.AreEqual(0, NativeTerrain.PatchMeshUpdates(), "the same mode again changes nothing");
            TerrainFixture.Done(camera);
        }
    }
}
