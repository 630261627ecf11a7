using System;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // A terrain with three kinds of trees and grass, drawn through the culling entry point onto the
    // offscreen surface. This device has no vertex programs, so distant trees make no billboards:
    // the picture shows the height patches, the near trees as full meshes and the grass.
    public class TerrainScenePictureTests
    {
        static GameObject Prefab(string name, Color color, float height)
        {
            GameObject prefab = new GameObject(name);
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(-1f, 0f, 0f), new Vector3(1f, 0f, 0f), new Vector3(0f, height, 0f),
                                            new Vector3(0f, 0f, -1f), new Vector3(0f, 0f, 1f) };
            mesh.triangles = new int[] { 0, 2, 1, 3, 2, 4 };
            mesh.RecalculateBounds();
            ((MeshFilter)prefab.AddComponent(typeof(MeshFilter))).sharedMesh = mesh;
            string shader = "Shader \"Tests/Tree " + name + "\" { SubShader { Tags { \"BillboardShader\" = " +
                            "\"Hidden/Terrain/Tree Billboard\" } Pass { Cull Off Color (" + color.r + "," + color.g + "," +
                            color.b + ",1) } } }";
            ((Renderer)prefab.AddComponent("MeshRenderer")).sharedMaterials = new Material[] { new Material(shader) };
            return prefab;
        }

        [Test]
        public void TreesAndGrassStandOnTheTerrain()
        {
            Assert.IsTrue(NativeDevice.OpenDevice(), "the offscreen surface opens");
            NativeDevice.InstallScene();
            TerrainData data = TerrainFixture.MakeData(2, 9, new Vector3(64f, 12f, 64f));
            SplatPrototype ground = new SplatPrototype();
            ground.texture = TerrainFixture.Solid(new Color(0.6f, 0.4f, 0.2f, 1f));
            data.splatPrototypes = new SplatPrototype[] { ground };
            NativeTerrain.SetAlphamaps(data, 1, new Texture2D[] { TerrainFixture.Solid(new Color(1f, 0.5f, 0.5f, 0f)) });
            data.lightmap = TerrainFixture.Solid(Color.white);
            NativeTerrain.SetDetailPatches(data, 16, TerrainFixture.Solid(new Color(0f, 0.5f, 0f, 1f)));
            Color[] colors = { Color.red, Color.yellow, Color.cyan };
            TreePrototype[] prototypes = new TreePrototype[3];
            for (int i = 0; i < 3; i++)
            {
                prototypes[i] = new TreePrototype();
                prototypes[i].prefab = Prefab("Tree " + i, colors[i], 4f + 2f * i);
            }
            data.treePrototypes = prototypes;
            TreeInstance[] trees = new TreeInstance[30];
            for (int i = 0; i < trees.Length; i++)
            {
                float x = 0.15f + 0.07f * (i % 10), z = 0.2f + 0.25f * (i / 10);
                trees[i].position = new Vector3(x, (float)(data.GetInterpolatedHeight(x, z) / 12.0), z);
                trees[i].widthScale = 1f;
                trees[i].heightScale = 1f;
                trees[i].color = Color.white;
                trees[i].lightmapColor = Color.white;
                trees[i].prototypeIndex = i % 3;
            }
            data.treeInstances = trees;

            GameObject holder = new GameObject("Terrain");
            Terrain terrain = (Terrain)holder.AddComponent(typeof(TerrainProbe));
            terrain.enabled = false;
            terrain.terrainData = data;
            terrain.lighting = TerrainLighting.Lightmap;
            terrain.treeBillboardDistance = 100f;
            terrain.detailObjectDistance = 30f;
            terrain.enabled = true;
            Camera camera = TerrainFixture.MakeCamera(new Vector3(32f, 22f, -14f), new Vector3(30f, 0f, 0f));
            Camera.SetupCurrent(camera);
            Terrain.CullAllTerrains();
            camera.Render();

            string mismatch = NativeDevice.MatchGolden("Tests/Managed/EngineApi/Terrain/Goldens/TreesAndGrass.png");
            Assert.AreEqual("", mismatch, "the picture");
            TavikEngine.Object.DestroyImmediate(holder);
            TerrainFixture.Done(camera);
        }
    }
}
