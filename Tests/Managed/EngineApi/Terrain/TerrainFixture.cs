using System;
using System.IO;
using TavikEngine;
using TavikTests;

namespace TerrainTests
{
    // Test terrains over the test terrain service, their shaders and textures.
    static class TerrainFixture
    {
        static readonly string[] ShaderFiles = {
            "TerrainVertexLitBaseMap", "TerrainVertexLitFirstPass", "TerrainVertexLitAddedPass",
            "TerrainLightmappedBaseMap", "TerrainLightmappedFirstPass", "TerrainLightmappedAddedPass",
            "TerrainFadedBaseMap", "TerrainFadedAddedPass",
            "TerrainDetailBillboard", "TerrainDetailVertexLit", "TerrainDetailGrass", "TerrainDetailBillboardCutout",
            "TerrainDetailVertexLitCutout", "TerrainDetailGrassCutout", "TerrainTreeBillboard"
        };

        // Mode 2's first pass stands in as a splat shader of another kind: its tag has another value.
        public const string OtherKindOfFirstPass =
            "Shader \"Hidden/Terrain/Faded First Pass\" { Properties { _Lightmap (\"L\", 2D) = \"white\" {} " +
            "_FadeParameters (\"F\", Vector) = (1,0,0,0) _Control (\"C\", 2D) = \"black\" {} _Splat0 (\"S\", 2D) = \"white\" {} } " +
            "SubShader { Tags { \"SplatLayersPerPass\" = \"1\" } Pass { SetTexture [_Splat0] { combine texture } } } }";

        static bool shadersAdded;

        public static void AddShaders()
        {
            if (shadersAdded)
                return;
            string folder = Path.Combine(Environment.GetEnvironmentVariable("TAVIK_SOURCE_DIR") ?? ".",
                                         "Content/BuiltinResources");
            foreach (string file in ShaderFiles)
            {
                string text = File.ReadAllText(Path.Combine(folder, file + ".brisol"));
                int start = text.IndexOf("Shader \"") + 8;
                NativeShaders.AddShaderNamed(text, text.Substring(start, text.IndexOf('"', start) - start));
            }
            NativeShaders.AddShader(OtherKindOfFirstPass);
            shadersAdded = true;
        }

        // A terrain of 2^levels patches a side of patchSize vertices, its heights from the service.
        public static TerrainData MakeData(int levels, int patchSize, Vector3 size)
        {
            AddShaders();
            TerrainData data = new TerrainData();
            int resolution = (patchSize - 1) * (1 << levels) + 1;
            data.Init(resolution, resolution, patchSize);
            data.size = size;
            NativeTerrain.SetBaseMap(data, Solid(new Color(0.5f, 0.5f, 0.5f, 1f)));
            return data;
        }

        public static Texture2D Solid(Color color)
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.ARGB32, false);
            Color[] pixels = new Color[16];
            for (int i = 0; i < pixels.Length; i++)
                pixels[i] = color;
            texture.SetPixels(pixels);
            texture.Apply();
            return texture;
        }

        // Layers of solid textures with all weight on layer 0; returns the splat textures.
        public static Texture2D[] SetLayers(TerrainData data, int layers)
        {
            Texture2D[] splats = new Texture2D[layers];
            SplatPrototype[] prototypes = new SplatPrototype[layers];
            for (int i = 0; i < layers; i++)
            {
                splats[i] = Solid(new Color(i / (float)Math.Max(layers, 1), 0f, 0f, 1f));
                prototypes[i] = new SplatPrototype();
                prototypes[i].texture = splats[i];
                prototypes[i].tileSize = new Vector2(5f + i, 10f);
            }
            data.splatPrototypes = prototypes;
            Texture2D[] controls = new Texture2D[(layers + 3) / 4];
            for (int i = 0; i < controls.Length; i++)
                controls[i] = Solid(i == 0 ? new Color(1f, 0.5f, 0.5f, 0f) : new Color(0.5f, 0.5f, 0.5f, 0f));
            NativeTerrain.SetAlphamaps(data, layers, controls);
            return splats;
        }

        // A camera at the position looking down +z (or along the given Euler angles).
        public static Camera MakeCamera(Vector3 position, Vector3 euler)
        {
            GameObject gameObject = new GameObject("Terrain camera");
            gameObject.transform.position = position;
            gameObject.transform.eulerAngles = euler;
            Camera camera = (Camera)gameObject.AddComponent(typeof(Camera));
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            return camera;
        }

        public static void Done(Camera camera)
        {
            TavikEngine.Object.DestroyImmediate(camera.gameObject);
        }

        // Every node of every level.
        public static System.Collections.Generic.IEnumerable<QuadTreeNode> Nodes(TerrainRenderer renderer, int levels)
        {
            for (int l = 0; l <= levels; l++)
            {
                int w = renderer.GetPatchesPerSide(l);
                for (int y = 0; y < w; y++)
                    for (int x = 0; x < w; x++)
                        yield return renderer.GetNode(x, y, l);
            }
        }

        public static int CountDrawn(TerrainRenderer renderer, int levels)
        {
            int drawn = 0;
            foreach (QuadTreeNode node in Nodes(renderer, levels))
                if (node.visibility == Visibility.Drawn)
                    drawn++;
            return drawn;
        }
    }
}
