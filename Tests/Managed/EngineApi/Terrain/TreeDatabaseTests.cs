using System;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // The tree database over the test terrain: adding and removing trees, prototypes, camera regions.
    public class TreeDatabaseTests
    {
        static readonly Vector3 Size = new Vector3(100f, 20f, 100f);

        static TreeInstance Tree(float x, float z, int prototype)
        {
            TreeInstance tree = new TreeInstance();
            tree.position = new Vector3(x, 0.5f, z);
            tree.widthScale = 1f;
            tree.heightScale = 1f;
            tree.prototypeIndex = prototype;
            return tree;
        }

        static TreeDatabase MakeDatabase(params TreeInstance[] trees)
        {
            TerrainData data = TerrainFixture.MakeData(1, 5, Size);
            data.treeInstances = trees;
            return new TreeDatabase(data);
        }

        [Test]
        public void RemovingWithRadiusZeroTakesOnlyTreesExactlyThere()
        {
            TreeDatabase database = MakeDatabase(Tree(0.5f, 0.5f, 0), Tree(0.5f, 0.5f, 1), Tree(0.5f, 0.50001f, 0),
                                                 Tree(0.2f, 0.2f, 0));
            Assert.AreEqual(1, database.RemoveTrees(new Vector2(0.5f, 0.5f), 0f, 1), "the one of prototype 1");
            Assert.AreEqual(3, database.terrainData.treeInstances.Length, "written back");
            Assert.AreEqual(1, database.RemoveTrees(new Vector2(0.5f, 0.5f), 0f, -1), "-1: any prototype");
            TreeInstance[] left = database.terrainData.treeInstances;
            Assert.AreEqual(2, left.Length, "two left");
            Assert.AreEqual(0.50001f, left[0].position.z, "the one just beside stays, in order");
            Assert.AreEqual(0.2f, left[1].position.x, "and the far one");

            TreeDatabase binary = MakeDatabase(Tree(0.25f, 0.5f, 0), Tree(0.2421875f, 0.5f, 0));
            Assert.AreEqual(1, binary.RemoveTrees(new Vector2(0.5f, 0.5f), 0.25f, -1), "exactly at the radius goes");
            Assert.AreEqual(0.2421875f, binary.terrainData.treeInstances[0].position.x, "just beyond it stays");
        }

        [Test]
        public void RemovingNothingWritesNothing()
        {
            TreeDatabase database = MakeDatabase(Tree(0.5f, 0.5f, 0));
            NativeTerrain.ResetCounts();
            Assert.AreEqual(0, database.RemoveTrees(new Vector2(0.9f, 0.9f), 0.1f, -1), "none in reach");
            Assert.AreEqual(0, database.RemoveTrees(new Vector2(0.5f, 0.5f), 0.1f, 3), "none of that prototype");
            Assert.AreEqual(0, NativeTerrain.TreeInstanceWrites(), "the terrain data untouched");
        }

        [Test]
        public void AnAddedTreeStandsOnTheGround()
        {
            TreeDatabase database = MakeDatabase();
            TreeInstance tree = Tree(0.3f, 0.7f, 0);
            tree.position = new Vector3(0.3f, 5f, 0.7f);
            database.AddTree(tree);
            TreeInstance[] stored = database.terrainData.treeInstances;
            Assert.AreEqual(1, stored.Length, "written back");
            float ground = database.terrainData.GetInterpolatedHeight(0.3f, 0.7f);
            Assert.AreEqual((float)(ground / 20.0), stored[0].position.y, "height from the terrain");
            Assert.AreEqual(stored[0].position, database.instances[0].position, "and read again");
            Vector3 local = database.GetTreePosition(stored[0]);
            Assert.IsTrue(Math.Abs(local.x - 30f) < 1e-4 && Math.Abs(local.z - 70f) < 1e-4, "terrain-local: " + local);
        }

        [Test]
        public void CameraRegionsSplitAtTheBoxSides()
        {
            Bounds box = new Bounds(new Vector3(0f, 0f, 0f), new Vector3(2f, 2f, 2f));
            Vector3[] points = { new Vector3(-1f, 0f, 0f), new Vector3(1f, 0f, 0f), new Vector3(1.5f, 0f, 0f),
                                 new Vector3(0f, 9f, 0f), new Vector3(0f, 0f, 1.5f), new Vector3(0f, 0f, -1f),
                                 new Vector3(-3f, 0f, 3f) };
            int[] regions = { 3, 4, 5, 4, 1, 7, 0 };
            for (int i = 0; i < points.Length; i++)
                Assert.AreEqual(regions[i], CameraRegion.GetRegion(box, points[i]), "point " + points[i]);
            Assert.AreEqual(new Vector3(1f, 0f, -1f), CameraRegion.SortDirections[8], "direction 8");
        }

        [Test]
        public void UnusablePrototypesLogTheirPrefabAndAreSkipped()
        {
            GameObject bare = new GameObject("Bare tree");
            GameObject meshless = new GameObject("Meshless tree");
            meshless.AddComponent(typeof(MeshFilter));
            meshless.AddComponent("MeshRenderer");
            GameObject materialless = new GameObject("Materialless tree");
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { Vector3.zero, Vector3.up, Vector3.right };
            mesh.triangles = new int[] { 0, 1, 2 };
            ((MeshFilter)materialless.AddComponent(typeof(MeshFilter))).sharedMesh = mesh;
            ((Renderer)materialless.AddComponent("MeshRenderer")).sharedMaterials = new Material[] { null };
            GameObject[] prefabs = { bare, meshless, materialless };
            foreach (GameObject prefab in prefabs)
            {
                NativeLog.TakeReports();
                TreeDatabase.Prototype prototype = new TreeDatabase.Prototype(prefab, 0.5f);
                string reports = NativeLog.TakeReports();
                Assert.IsTrue(reports.Contains(prefab.name), "the error names the prefab: " + reports);
                Assert.IsNull(prototype.materials, "unusable");
                TavikEngine.Object.DestroyImmediate(prefab);
            }
        }
    }
}
