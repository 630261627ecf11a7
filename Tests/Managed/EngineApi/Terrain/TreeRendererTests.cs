using System;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // Trees culled and drawn per camera as full meshes, single billboards and leaf billboards.
    public class TreeRendererTests
    {
        static readonly Vector3 Size = new Vector3(100f, 10f, 100f);
        const string TreeShader =
            "Shader \"Tests/Tree Bark\" { SubShader { Tags { \"BillboardShader\" = \"Hidden/Terrain/Tree Billboard\" } " +
            "Pass { Color (0.4,0.3,0.2,1) } } }";

        // A prototype of a 2 x 4 x 2 box standing on the ground, with one material.
        static GameObject TreePrefab()
        {
            GameObject prefab = new GameObject("Box tree");
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(-1f, 0f, -1f), new Vector3(1f, 4f, 1f), new Vector3(1f, 0f, -1f) };
            mesh.triangles = new int[] { 0, 1, 2 };
            mesh.RecalculateBounds();
            MeshFilter filter = (MeshFilter)prefab.AddComponent(typeof(MeshFilter));
            filter.sharedMesh = mesh;
            Renderer renderer = (Renderer)prefab.AddComponent("MeshRenderer");
            renderer.sharedMaterials = new Material[] { new Material(TreeShader) };
            return prefab;
        }

        static TreeInstance Tree(float x, float z)
        {
            TreeInstance tree = new TreeInstance();
            tree.position = new Vector3(x, 0f, z);
            tree.widthScale = 1f;
            tree.heightScale = 1f;
            tree.color = Color.white;
            tree.lightmapColor = Color.white;
            return tree;
        }

        static TreeDatabase Database(params TreeInstance[] trees)
        {
            TerrainData data = TerrainFixture.MakeData(1, 5, Size);
            TreePrototype prototype = new TreePrototype();
            prototype.prefab = TreePrefab();
            data.treePrototypes = new TreePrototype[] { prototype };
            data.treeInstances = trees;
            return new TreeDatabase(data);
        }

        // Billboards need render textures and vertex programs: a device that reports both.
        static void WithBillboards(Action test)
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            NativeTextures.UseTargetMakingDevice(true);
            NativeDevice.SetVertexPrograms(true);
            try
            {
                test();
            }
            finally
            {
                NativeDevice.SetVertexPrograms(false);
                NativeTextures.UseTargetMakingDevice(false);
            }
        }

        static Camera Looking(Vector3 position, Vector3 euler)
        {
            return TerrainFixture.MakeCamera(position, euler);
        }

        [Test]
        public void NoUsablePrototypeLeavesNoDatabase()
        {
            TerrainData data = TerrainFixture.MakeData(1, 5, Size);
            data.treePrototypes = new TreePrototype[] { new TreePrototype() };
            data.treeInstances = new TreeInstance[] { Tree(0.5f, 0.5f) };
            NativeLog.TakeReports();
            TreeRenderer renderer = new TreeRenderer(new TreeDatabase(data), Vector3.zero);
            NativeLog.TakeReports();
            Assert.IsNull(renderer.database, "no database");
            Assert.IsNull(renderer.root, "no partition");
        }

        [Test]
        public void DistancesAreClampedAndTheFullMeshLimitDemotes()
        {
            WithBillboards(() =>
            {
                TreeRenderer renderer = new TreeRenderer(Database(Tree(0.5f, 0.6f), Tree(0.5f, 0.7f)), Vector3.zero);
                Camera camera = Looking(new Vector3(50f, 2f, 50f), Vector3.zero);
                renderer.Render(camera, new Light[0], 50f, 30f, 5f, 10, false, 0);
                Assert.AreEqual(900f, renderer.sqrBillboardDistance, "the billboard distance becomes the tree distance");
                Assert.AreEqual(0f, renderer.crossFadeLength, "no cross-fade");
                Assert.AreEqual(2, renderer.fullTrees.Count, "both near trees full meshes");

                renderer.Render(camera, new Light[0], 50f, 100f, 5f, 0, false, 0);
                Assert.AreEqual(0, renderer.fullTrees.Count, "limit 0: no full meshes");
                Assert.AreEqual(8, renderer.billboardMesh.vertexCount, "both as single billboards");
                renderer.Cleanup();
                TerrainFixture.Done(camera);
            });
        }

        [Test]
        public void TheCrossFadeEndSeparatesFullMeshesFromBillboards()
        {
            WithBillboards(() =>
            {
                // Trees 10 and just under 10 units in front of the camera, at the ground, with a near one
                // that keeps their leaf from lying wholly beyond the billboard distance.
                TreeRenderer renderer = new TreeRenderer(Database(Tree(0.5f, 0.6f), Tree(0.5f, 0.5999f), Tree(0.5f, 0.52f)),
                                                         Vector3.zero);
                Camera camera = Looking(new Vector3(50f, 0f, 50f), Vector3.zero);
                renderer.Render(camera, new Light[0], 8f, 100f, 2f, 10, false, 0);
                Assert.AreEqual(2, renderer.fullTrees.Count, "just inside the fade end: a full mesh");
                Assert.AreEqual(0.5999f, ((TreeInstance)renderer.fullTrees[0]).position.z, "the farther full mesh first");
                Assert.AreEqual(4, renderer.billboardMesh.vertexCount, "exactly at the end: a billboard");

                // Drawn in this order: the leaf billboards (none), the single billboards, then the full
                // meshes farthest first. Looking along z, a tree's depth is its matrix's z scale.
                int[] queued = NativeDevice.QueuedDrawMaterials(camera);
                Matrix4x4 farther, nearer;
                Assert.IsTrue(NativeDevice.QueuedDrawMatrix(camera, queued.Length - 2, out farther), "the farther tree's draw");
                Assert.IsTrue(NativeDevice.QueuedDrawMatrix(camera, queued.Length - 1, out nearer), "the nearer tree's draw");
                Assert.IsTrue(farther.m22 < 0.03f, "just inside the fade end: about 2 % of its depth: " + farther.m22);
                Assert.IsTrue(Math.Abs(nearer.m22 - 1f) < 1e-4, "inside the billboard distance: full depth: " + nearer.m22);
                bool[] castAndReceive = new bool[4];
                Assert.IsTrue(NativeDevice.QueuedDrawShadows(camera, queued.Length - 2, out castAndReceive[0], out castAndReceive[1]) &&
                              NativeDevice.QueuedDrawShadows(camera, queued.Length - 1, out castAndReceive[2], out castAndReceive[3]),
                              "both draws' shadow flags");
                Assert.AreEqual("False False True True", string.Join(" ", Array.ConvertAll(castAndReceive, b => b.ToString())),
                                "the fading tree neither casts nor receives shadows, the one out of the fade does both");
                renderer.Cleanup();
                TerrainFixture.Done(camera);
            });
        }

        static TreeInstance[] Grove(int count, float x, float z)
        {
            TreeInstance[] trees = new TreeInstance[count];
            for (int i = 0; i < count; i++)
                trees[i] = Tree(x + 0.001f * (i % 10), z + 0.001f * (i / 10));
            return trees;
        }

        [Test]
        public void LeafBillboardsComeAndGoWithTheView()
        {
            WithBillboards(() =>
            {
                TreeRenderer renderer = new TreeRenderer(Database(Grove(20, 0.5f, 0.8f)), Vector3.zero);
                Camera camera = Looking(new Vector3(50f, 5f, 0f), Vector3.zero);
                renderer.Render(camera, new Light[0], 20f, 200f, 5f, 50, false, 0);
                Assert.AreEqual(1, renderer.visibleLeaves.Count, "the far grove is one leaf billboard");
                TreeBinaryTree leaf = (TreeBinaryTree)renderer.visibleLeaves[0];
                Mesh leafMesh = leaf.leafMesh;
                Assert.IsTrue(leafMesh != null && leaf.billboardState == 1, "with its mesh");

                Camera away = Looking(new Vector3(50f, 5f, 0f), new Vector3(0f, 180f, 0f));
                renderer.Render(away, new Light[0], 20f, 200f, 5f, 50, false, 0);
                Assert.AreEqual(0, renderer.visibleLeaves.Count, "out of view");
                Assert.IsTrue(leafMesh == null && leaf.billboardState == 0, "the unvisited leaf lost its mesh");
                TerrainFixture.Done(away);

                // Standing in the grove: its box touches the camera and is never a leaf billboard.
                camera.transform.position = new Vector3(50.5f, 1f, 80.5f);
                camera.transform.eulerAngles = Vector3.zero;
                renderer.Render(camera, new Light[0], 0.01f, 200f, 0f, 50, false, 0);
                Assert.AreEqual(0, renderer.visibleLeaves.Count, "no leaf billboard around the camera");
                renderer.Cleanup();
                TerrainFixture.Done(camera);
            });
        }

        [Test]
        public void TheShadowPassListsOnlyTreesOutsideTheView()
        {
            TreeInstance[] trees = { Tree(0.5f, 0.6f), Tree(0.5f, 0.4f), Tree(0.6f, 0.5f), Tree(0.4f, 0.5f) };
            TreeRenderer renderer = new TreeRenderer(Database(trees), Vector3.zero);
            Camera camera = Looking(new Vector3(50f, 2f, 50f), Vector3.zero);
            renderer.Render(camera, new Light[0], 50f, 100f, 0f, 10, false, 0);
            renderer.RenderShadowCasters(camera, 50f, 10, 0);
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(camera);
            Assert.AreEqual(3, renderer.fullTrees.Count, "the three trees beside and behind the camera");
            foreach (TreeInstance tree in renderer.fullTrees)
            {
                Bounds box = renderer.database.prototypes[0].bounds;
                box.center = box.center + renderer.GetTreePosition(tree);
                Assert.IsFalse(GeometryUtility.TestPlanesAABB(planes, box), "not in view: " + tree.position);
            }
            renderer.Cleanup();
            TerrainFixture.Done(camera);
        }

        [Test]
        public void WithoutBendTheWindMatrixIsTheIdentity()
        {
            Matrix4x4 matrix = Matrix4x4.zero;
            TreeRenderer.GetWindMatrix(new Vector3(13f, 2f, 71f), 0f, 5.5f, ref matrix);
            Assert.AreEqual(Matrix4x4.identity, matrix, "no lean");
            TreeRenderer.GetWindMatrix(new Vector3(13f, 2f, 71f), 1f, 5.5f, ref matrix);
            Assert.AreNotEqual(Matrix4x4.identity, matrix, "a lean with bend");
        }

        [Test]
        public void SortingFromAboveKeepsTheInstanceOrder()
        {
            TreeBinaryTree leaf = new TreeBinaryTree();
            leaf.instances = new TreeInstance[] { Tree(0.9f, 0.1f), Tree(0.1f, 0.9f), Tree(0.5f, 0.5f) };
            leaf.leafMesh = new Mesh();
            leaf.leafMesh.vertices = new Vector3[12];
            TreeRenderer.SortBillboardTriangles(leaf, 4);
            Assert.AreEqual(new int[] { 0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11 }.Length,
                            leaf.leafMesh.triangles.Length, "every quad");
            int[] triangles = leaf.leafMesh.triangles;
            for (int quad = 0; quad < 3; quad++)
                Assert.AreEqual(4 * quad, triangles[6 * quad], "quad " + quad + " in instance order");
            // From the +x side (cell 5) the quads farthest from it, at small x, come first.
            TreeRenderer.SortBillboardTriangles(leaf, 5);
            triangles = leaf.leafMesh.triangles;
            Assert.AreEqual(4, triangles[0], "x = 0.1 first");
            Assert.AreEqual(0, triangles[12], "x = 0.9 last");
            TavikEngine.Object.DestroyImmediate(leaf.leafMesh);
        }

        [Test]
        public void AOneMaterialTreeIsDrawnInTheFirstPassOnly()
        {
            TreeRenderer renderer = new TreeRenderer(Database(Tree(0.5f, 0.6f), Tree(0.5f, 0.7f)), Vector3.zero);
            Camera camera = Looking(new Vector3(50f, 2f, 50f), Vector3.zero);
            int before = NativeDevice.QueuedDrawCount(camera);
            renderer.Render(camera, new Light[0], 50f, 100f, 0f, 10, false, 0);
            Assert.AreEqual(before + 2, NativeDevice.QueuedDrawCount(camera), "one draw a tree");
            renderer.Cleanup();
            TerrainFixture.Done(camera);
        }
    }
}
