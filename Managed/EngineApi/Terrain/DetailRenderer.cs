using System.Collections.Generic;

namespace TavikEngine
{
    // One detail patch's generated mesh for one render mode, kept across frames.
    public class DetailPatchRender
    {
        public Mesh mesh;
        public int x;
        public int y;
        public bool visible;
        public bool isEmpty;
    }

    // Draws a terrain's grass and detail objects for one camera: one generated mesh per detail patch
    // and render mode within the detail distance, kept while in range, culled against the distance
    // and the frustum, and drawn with one property block carrying the camera and the wind.
    public class DetailRenderer
    {
        // Modes 0-2 with soft vegetation, then 3-5 cut out.
        static readonly string[] ShaderNames = {
            "Hidden/Terrain/Detail Billboard", "Hidden/Terrain/Detail Vertex Lit", "Hidden/Terrain/Detail Grass",
            "Hidden/Terrain/Detail Billboard Cutout", "Hidden/Terrain/Detail Vertex Lit Cutout",
            "Hidden/Terrain/Detail Grass Cutout"
        };
        public const string CutoffProperty = "_Cutoff";
        public static readonly string[] FrameProperties = {
            "_DetailDistanceSqr", "_DetailCameraPosition", "_WavingParameters", "_CameraRight", "_CameraUp"
        };
        const HideFlags HiddenUnsaved = (HideFlags)13;

        TerrainData terrainData;
        Material[] materials;
        List<DetailPatchRender>[] patchCache;
        Vector3 size;
        bool lightmapFlag;
        Vector3 position;
        float wavingTime;

        public DetailRenderer(TerrainData terrainData, Vector3 position)
        {
            this.terrainData = terrainData;
            this.position = position;
            materials = new Material[6];
            for (int i = 0; i < 6; i++)
            {
                materials[i] = new Material(Shader.Find(ShaderNames[i]));
                materials[i].hideFlags = HiddenUnsaved;
                materials[i].mainTexture = terrainData.plantAtlasTexture;
                if (i >= 3)
                    materials[i].SetFloat(CutoffProperty, 0.375f);
            }
            patchCache = NewLists();
        }

        static List<DetailPatchRender>[] NewLists()
        {
            return new List<DetailPatchRender>[] { new List<DetailPatchRender>(), new List<DetailPatchRender>(),
                                                   new List<DetailPatchRender>() };
        }

        public float WavingTime { get { return wavingTime; } }

        public void Render(Camera camera, Light[] lights, float viewDistance, bool lightmap, int layer)
        {
            float t = wavingTime;
            if (Application.isPlaying)
                t = (float)(t + (double)(float)((double)Time.deltaTime * terrainData.wavingGrassStrength) * 0.05);
            size = terrainData.size;
            int patches = terrainData.patchCount;
            if (patches == 0)
                return;
            terrainData.UpdateDetailPrototypesIfDirty();
            Texture2D atlas = terrainData.plantAtlasTexture;
            foreach (Material material in materials)
                material.mainTexture = atlas;

            Vector3 rel = camera.transform.position - position;
            int cx = Mathf.RoundToInt((float)((double)rel.x * patches / size.x));
            int cy = Mathf.RoundToInt((float)((double)rel.z * patches / size.z));
            int rx = Mathf.CeilToInt((float)((double)patches * viewDistance / size.x)) + 1;
            int ry = Mathf.CeilToInt((float)((double)patches * viewDistance / size.z)) + 1;
            int x0 = Mathf.Clamp(cx - rx, 0, patches - 1), x1 = Mathf.Clamp(cx + rx, 0, patches - 1);
            int y0 = Mathf.Clamp(cy - ry, 0, patches - 1), y1 = Mathf.Clamp(cy + ry, 0, patches - 1);
            float distanceSqr = (float)((double)viewDistance * viewDistance);
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(camera);
            List<DetailPatchRender>[] current = NewLists();

            if (lightmap != lightmapFlag)
            {
                ClearCache();
                lightmapFlag = lightmap;
            }
            bool supported0 = materials[0].shader != null && materials[0].shader.isSupported;
            for (int y = y0; y <= y1; y++)
            {
                for (int x = x0; x <= x1; x++)
                {
                    if (terrainData.IsPatchEmpty(x, y))
                        continue;
                    for (int mode = supported0 ? 0 : 1; mode < 3; mode++)
                    {
                        DetailPatchRender record = TakeCachedPatch(x, y, mode) ?? CreatePatch(x, y, lightmap, mode);
                        current[mode].Add(record);
                        if (record.isEmpty)
                        {
                            record.visible = false;
                            continue;
                        }
                        Bounds bounds = record.mesh.bounds;
                        bool near = bounds.SqrDistance(rel) <= distanceSqr;
                        bounds.center = bounds.center + position;
                        record.visible = near && GeometryUtility.TestPlanesAABB(planes, bounds);
                    }
                }
            }

            Graphics.SetupVertexLights(lights);
            Transform view = camera.transform;
            Vector3 imageUp = view.InverseTransformDirection(Vector3.up);
            imageUp.z = 0f;
            Vector3 up = Vector3.Normalize(view.TransformDirection(imageUp));
            Vector3 right = Vector3.Normalize(Vector3.Cross(-view.forward, up));
            int[] ids = new int[FrameProperties.Length];
            for (int i = 0; i < ids.Length; i++)
                ids[i] = Shader.PropertyToID(FrameProperties[i]);
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            Vector4 waving = new Vector4(t, (float)(terrainData.wavingGrassSpeed * 0.4),
                                         (float)(terrainData.wavingGrassAmount * 6.0), distanceSqr);
            for (int mode = 0; mode < 3; mode++)
            {
                Material material = QualitySettings.softVegetation ? materials[mode] : materials[mode + 3];
                block.Clear();
                block.AddFloat(ids[0], distanceSqr);
                block.AddVector(ids[1], new Vector4(rel.x, rel.y, rel.z, 1f));
                block.AddVector(ids[2], waving);
                block.AddVector(ids[3], new Vector4(right.x, right.y, right.z, 0f));
                block.AddVector(ids[4], new Vector4(up.x, up.y, up.z, 0f));
                foreach (DetailPatchRender record in current[mode])
                    if (record.visible)
                        Graphics.DrawMesh(record.mesh, position, Quaternion.identity, material, layer, camera, 0, block);
            }
            // What the old lists still hold left the range this frame.
            ClearCache();
            wavingTime = t;
            patchCache = current;
        }

        public DetailPatchRender CreatePatch(int x, int y, bool lightmap, int mode)
        {
            DetailPatchRender record = new DetailPatchRender();
            record.x = x;
            record.y = y;
            record.mesh = terrainData.GenerateDetailMesh(x, y, ref size, lightmap, (DetailRenderMode)mode);
            record.isEmpty = record.mesh == null;
            return record;
        }

        public DetailPatchRender TakeCachedPatch(int x, int y, int mode)
        {
            List<DetailPatchRender> list = patchCache[mode];
            for (int i = 0; i < list.Count; i++)
            {
                if (list[i].x == x && list[i].y == y)
                {
                    DetailPatchRender record = list[i];
                    list.RemoveAt(i);
                    return record;
                }
            }
            return null;
        }

        public void ClearCache()
        {
            foreach (List<DetailPatchRender> list in patchCache)
            {
                foreach (DetailPatchRender record in list)
                    Object.DestroyImmediate(record.mesh);
                list.Clear();
            }
        }

        public void ReloadDirtyPatches()
        {
            for (int mode = 0; mode < 3; mode++)
            {
                List<DetailPatchRender> kept = new List<DetailPatchRender>();
                foreach (DetailPatchRender record in patchCache[mode])
                {
                    if (terrainData.IsPatchDirty(record.x, record.y))
                        Object.DestroyImmediate(record.mesh);
                    else
                        kept.Add(record);
                }
                patchCache[mode] = kept;
            }
        }

        public void Dispose()
        {
            foreach (Material material in materials)
                Object.DestroyImmediate(material);
            ClearCache();
        }
    }
}
