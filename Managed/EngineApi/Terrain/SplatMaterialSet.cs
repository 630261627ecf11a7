namespace TavikEngine
{
    // The materials a terrain is drawn with, per lighting mode (0, 1, 2): a base-map material for
    // distant patches and splat-pass materials for near ones, each pass blending four splat layers
    // through one control texture. Shaders load by name on first use; textures are bound again on
    // every request so that changes to the terrain's textures show on the next frame.
    public class SplatMaterialSet
    {
        // Base map, first splat pass, further splat passes, for modes 0, 1 and 2.
        static readonly string[] ShaderNames = {
            "Hidden/Terrain/Vertex Lit Base Map", "Hidden/Terrain/Vertex Lit First Pass",
            "Hidden/Terrain/Vertex Lit Added Pass",
            "Hidden/Terrain/Lightmapped Base Map", "Hidden/Terrain/Lightmapped First Pass",
            "Hidden/Terrain/Lightmapped Added Pass",
            "Hidden/Terrain/Faded Base Map", "Hidden/Terrain/Faded First Pass", "Hidden/Terrain/Faded Added Pass"
        };

        public const string BaseMapProperty = "_BaseMap";
        public const string LightmapProperty = "_Lightmap";
        public const string FadeProperty = "_FadeParameters";
        public const string ControlProperty = "_Control";
        public const string SplatPropertyPrefix = "_Splat";
        public const string PassNamePrefix = "Terrain splat pass ";
        // Splat shaders that blend four layers through one control texture carry this tag.
        public const string SplatTag = "SplatLayersPerPass";
        public const string SplatTagValue = "4";
        public const int MaximumPasses = 32;
        const HideFlags HiddenUnsaved = (HideFlags)13;

        TerrainData terrainData;
        Shader[] shaders;
        Material[,] splatMaterials;
        Material[] baseMapMaterials;

        public SplatMaterialSet(TerrainData terrainData)
        {
            this.terrainData = terrainData;
            shaders = new Shader[9];
            splatMaterials = new Material[3, MaximumPasses];
            baseMapMaterials = new Material[3];
        }

        public void EnsureShaders(int mode)
        {
            if ((object)shaders[3 * mode] != null)
                return;
            for (int k = 0; k < 3; k++)
                shaders[3 * mode + k] = Shader.Find(ShaderNames[3 * mode + k]);
        }

        public Shader GetShader(int mode, bool firstPass)
        {
            return shaders[3 * mode + (firstPass ? 1 : 2)];
        }

        public Material GetBaseMapMaterial(int mode)
        {
            EnsureShaders(mode);
            Material material = baseMapMaterials[mode];
            if (material != null)
                return material;
            material = new Material(shaders[3 * mode]);
            material.hideFlags = HiddenUnsaved;
            material.SetTexture(BaseMapProperty, terrainData.GetBaseMap());
            if (mode != 0)
                material.SetTexture(LightmapProperty, terrainData.lightmap);
            baseMapMaterials[mode] = material;
            return material;
        }

        public Material[,] GetSplatMaterials(int mode, float fadeDistance, out int passCount)
        {
            EnsureShaders(mode);
            Vector4 fade = Vector4.zero;
            if (mode == 2)
            {
                float t = (float)(0.8 * fadeDistance);
                float span = (float)(fadeDistance - t);
                fade = new Vector4(1f, (float)(1.0 / fadeDistance), (float)(1.0 / span), (float)(-t / span));
            }
            int layers = terrainData.alphamapLayers;
            int pass = -1;
            Material material = null;
            for (int i = 0; i < Mathf.Max(layers, 1); i++)
            {
                if (i / 4 != pass)
                {
                    pass = i / 4;
                    material = splatMaterials[mode, pass];
                    if ((object)material == null)
                    {
                        material = new Material(GetShader(mode, pass == 0));
                        material.hideFlags = HiddenUnsaved;
                        splatMaterials[mode, pass] = material;
                    }
                    if (mode != 0)
                        material.SetTexture(LightmapProperty, terrainData.lightmap);
                    if (material.HasProperty(BaseMapProperty))
                        material.SetTexture(BaseMapProperty, terrainData.GetBaseMap());
                    if (mode == 2)
                        material.SetVector(FadeProperty, fade);
                    if (material.GetTag(SplatTag, false) != SplatTagValue)
                        break;
                    if (pass >= layers)
                    {
                        material.SetTexture(ControlProperty, null);
                    }
                    else
                    {
                        material.SetTexture(ControlProperty, terrainData.GetAlphamapTexture(pass));
                        material.name = PassNamePrefix + pass;
                    }
                }
                SetSplatTexture(material, SplatPropertyPrefix + (i - 4 * pass), i);
            }
            passCount = pass + 1;
            return splatMaterials;
        }

        public void SetSplatTexture(Material material, string property, int layer)
        {
            if (layer < terrainData.alphamapLayers)
            {
                SplatPrototype splat = terrainData.splatPrototypes[layer];
                Vector3 size = terrainData.size;
                material.SetTexture(property, splat.texture);
                material.SetTextureScale(property, new Vector2((float)(size.x / splat.tileSize.x),
                                                               (float)(size.z / splat.tileSize.y)));
            }
            else
            {
                material.SetTexture(property, null);
            }
        }

        public void Dispose()
        {
            for (int mode = 0; mode < 3; mode++)
            {
                for (int pass = 0; pass < MaximumPasses; pass++)
                    Object.DestroyImmediate(splatMaterials[mode, pass]);
                Object.DestroyImmediate(baseMapMaterials[mode]);
            }
        }
    }
}
