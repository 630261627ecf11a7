using System.Collections;
using System.Collections.Generic;

namespace TavikEngine
{
    // How a terrain is lit: per vertex, by its lightmap, or by its lightmap with distance fading.
    public enum TerrainLighting
    {
        VertexLit = 0,
        Lightmap = 1,
        FadedLightmap = 2
    }

    // Ties terrain data to a game object and draws it: per camera one set of renderers (height patches,
    // trees, details), the list of enabled terrains, and the engine's two culling entry points.
    public class Terrain : MonoBehaviour
    {
        const string NoDataError = "This terrain has no terrain data to draw.";
        const string TerrainObjectName = "Terrain";
        // Content older than this placed every terrain at the origin.
        const string PositionedTerrainVersion = "2.1.0a1";
        const int RendererLifetime = 100;

        // One camera's renderers of this terrain.
        public class Renderer
        {
            public Camera camera;
            public TerrainRenderer terrain;
            public TreeRenderer trees;
            public DetailRenderer details;
            public int lastUsedFrame;

            public Renderer()
            {
            }
        }

        public TerrainData m_TerrainData;
        public Terrain m_LeftNeighbor;
        public Terrain m_RightNeighbor;
        public Terrain m_BottomNeighbor;
        public Terrain m_TopNeighbor;
        TreeDatabase m_TreeDatabase;
        ArrayList renderers = new ArrayList();
        public float m_TreeDistance = 5000f;
        public float m_TreeBillboardDistance = 50f;
        public float m_TreeCrossFadeLength = 5f;
        public int m_TreeMaximumFullLODCount = 50;
        public float m_DetailObjectDistance = 80f;
        public float m_HeightmapPixelError = 5f;
        public float m_BasemapDistance = 1000f;
        public int m_HeightmapMaximumLOD = 0;
        public TerrainLighting m_Lighting = TerrainLighting.VertexLit;
        public bool m_CastShadows = true;
        public bool m_SpareFlag = false;
        Vector3 lastPosition = Vector3.zero;
        public bool drawTreesAndDetails = true;
        public bool useMainCamera = false;
        public int drawFlags = 7;
        int pendingChanges = 0;

        static Terrain activeTerrainField;
        static ArrayList enabledTerrains = new ArrayList();
        static int positionMode = -1;

        public TerrainData terrainData { get { return m_TerrainData; } set { m_TerrainData = value; } }
        public float treeDistance { get { return m_TreeDistance; } set { m_TreeDistance = value; } }
        public float treeBillboardDistance { get { return m_TreeBillboardDistance; } set { m_TreeBillboardDistance = value; } }
        public float treeCrossFadeLength { get { return m_TreeCrossFadeLength; } set { m_TreeCrossFadeLength = value; } }
        public int treeMaximumFullLODCount { get { return m_TreeMaximumFullLODCount; } set { m_TreeMaximumFullLODCount = value; } }
        public float detailObjectDistance { get { return m_DetailObjectDistance; } set { m_DetailObjectDistance = value; } }
        public float heightmapPixelError { get { return m_HeightmapPixelError; } set { m_HeightmapPixelError = value; } }
        public float basemapDistance { get { return m_BasemapDistance; } set { m_BasemapDistance = value; } }
        public float splatmapDistance { get { return m_BasemapDistance; } set { m_BasemapDistance = value; } }
        public int heightmapMaximumLOD { get { return m_HeightmapMaximumLOD; } set { m_HeightmapMaximumLOD = value; } }
        public TerrainLighting lighting { get { return m_Lighting; } set { m_Lighting = value; } }
        public bool castShadows { get { return m_CastShadows; } set { m_CastShadows = value; } }
        public bool spareFlag { get { return m_SpareFlag; } set { m_SpareFlag = value; } }
        public static Terrain activeTerrain { get { return activeTerrainField; } }
        public int rendererCount { get { return renderers.Count; } }

        // Terrain data without a native engine has no native object: it is present while referenced.
        bool HasData { get { return (object)m_TerrainData != null; } }

        void OnEnable()
        {
            if (HasData)
            {
                m_TreeDatabase = new TreeDatabase(m_TerrainData);
                m_TerrainData.AddUser(gameObject);
            }
            activeTerrainField = this;
            if (!enabledTerrains.Contains(this))
                enabledTerrains.Add(this);
        }

        void OnDisable()
        {
            enabledTerrains.Remove(this);
            if (activeTerrainField == this)
                activeTerrainField = null;
            if (HasData)
                m_TerrainData.RemoveUser(gameObject);
            enabledTerrains.Remove(this);
            if (m_TreeDatabase != null)
                m_TreeDatabase.Cleanup();
            m_TreeDatabase = null;
            Flush();
        }

        public void SetNeighbors(Terrain left, Terrain top, Terrain right, Terrain bottom)
        {
            m_LeftNeighbor = left;
            m_TopNeighbor = top;
            m_RightNeighbor = right;
            m_BottomNeighbor = bottom;
        }

        void OnTerrainChanged(TerrainChangedFlags flags)
        {
            if (((int)flags & 64) != 0)
                Flush();
            else
                pendingChanges |= (int)flags;
        }

        public float SampleHeight(Vector3 worldPosition)
        {
            Vector3 p = worldPosition - GetPosition();
            Vector3 size = m_TerrainData.size;
            return m_TerrainData.GetInterpolatedHeight((float)(p.x / (double)size.x), (float)(p.z / (double)size.z));
        }

        public void AddTreeInstance(TreeInstance instance)
        {
            bool hadTrees = m_TreeDatabase.instances.Length > 0;
            m_TreeDatabase.AddTree(instance);
            foreach (Renderer renderer in renderers)
            {
                if (hadTrees)
                {
                    renderer.trees.InjectTree(instance);
                }
                else
                {
                    renderer.trees.Cleanup();
                    renderer.trees = new TreeRenderer(m_TreeDatabase, GetPosition());
                }
            }
        }

        public void RemoveTrees(Vector2 position, float radius, int prototypeIndex)
        {
            if (m_TreeDatabase.RemoveTrees(position, radius, prototypeIndex) == 0)
                return;
            foreach (Renderer renderer in renderers)
                renderer.trees.Rebuild(position, radius, prototypeIndex);
        }

        public void RefreshDetails(bool clear)
        {
            foreach (Renderer renderer in renderers)
            {
                if (clear)
                    renderer.details.ClearCache();
                renderer.details.ReloadDirtyPatches();
            }
            m_TerrainData.ResetDirtyDetails();
        }

        public static GameObject CreateTerrainGameObject(TerrainData assignTerrain)
        {
            GameObject created = new GameObject(TerrainObjectName);
            Terrain terrain = (Terrain)created.AddComponent(typeof(Terrain));
            TerrainCollider collider = (TerrainCollider)created.AddComponent(typeof(TerrainCollider));
            collider.terrainData = assignTerrain;
            terrain.terrainData = assignTerrain;
            terrain.OnEnable();
            return created;
        }

        public Vector3 GetPosition()
        {
            if (positionMode == -1)
                positionMode = Application.GetBuildTavikVersion() < Application.GetNumericTavikVersion(PositionedTerrainVersion)
                                   ? 0
                                   : 1;
            return positionMode == 1 ? transform.position : Vector3.zero;
        }

        Camera RenderingCamera()
        {
            Camera camera = Camera.current;
            if (camera == null || (camera.cullingMask & (1 << gameObject.layer)) == 0)
                return null;
            if (useMainCamera && Camera.main != null)
                camera = Camera.main;
            return camera;
        }

        public Renderer GetRenderer()
        {
            Camera camera = RenderingCamera();
            if (camera == null)
                return null;
            int frame = Time.renderedFrameCount;
            foreach (Renderer existing in renderers)
            {
                if (existing.camera != camera)
                    continue;
                if ((object)existing.terrain.terrainData == null)
                {
                    Flush();
                    break;
                }
                existing.lastUsedFrame = frame;
                return existing;
            }
            if (!HasData)
            {
                Debug.LogError(NoDataError, this);
                return null;
            }
            if (m_TreeDatabase == null)
                m_TreeDatabase = new TreeDatabase(m_TerrainData);
            Vector3 p = GetPosition();
            Renderer made = new Renderer();
            made.camera = camera;
            made.terrain = new TerrainRenderer(m_TerrainData, p);
            made.trees = new TreeRenderer(m_TreeDatabase, p);
            made.details = new DetailRenderer(m_TerrainData, p);
            made.lastUsedFrame = frame;
            renderers.Add(made);
            return made;
        }

        public TerrainRenderer GetTerrainRendererDontCreate()
        {
            Camera camera = RenderingCamera();
            if (camera == null)
                return null;
            foreach (Renderer existing in renderers)
                if (existing.camera == camera)
                    return existing.terrain;
            return null;
        }

        static void DisposeRenderer(Renderer renderer)
        {
            renderer.trees.Cleanup();
            renderer.terrain.Dispose();
            renderer.details.Dispose();
        }

        public void Flush()
        {
            if (HasData && m_TreeDatabase != null)
                m_TreeDatabase.RefreshAll();
            foreach (Renderer renderer in renderers)
                DisposeRenderer(renderer);
            renderers = new ArrayList();
        }

        // Renderers of cameras gone, or unused for more than 100 rendered frames.
        void CollectRenderers()
        {
            int frame = Time.renderedFrameCount;
            for (int i = renderers.Count - 1; i >= 0; i--)
            {
                Renderer renderer = (Renderer)renderers[i];
                int unused = frame - renderer.lastUsedFrame;
                if (unused > RendererLifetime || unused < 0 || renderer.camera == null)
                {
                    DisposeRenderer(renderer);
                    renderers.RemoveAt(i);
                }
            }
        }

        void ApplyDelayedChanges()
        {
            int changes = pendingChanges;
            int stillPending = 0;
            bool instances = (changes & (1 | 32)) != 0 || (changes & 4) != 0;
            bool trees = (changes & (1 | 32 | 2 | 4)) != 0;
            bool prototypes = (changes & (1 | 32 | 2)) != 0;
            bool details = (changes & 4) != 0;
            if (drawFlags != 1)
            {
                if (instances)
                {
                    m_TerrainData.RecalculateTreePositions();
                    m_TreeDatabase.RefreshInstances();
                }
                if (trees)
                    foreach (Renderer renderer in renderers)
                        renderer.trees.Rebuild();
                if (details && !prototypes)
                    foreach (Renderer renderer in renderers)
                        renderer.details.ReloadDirtyPatches();
                if (prototypes)
                {
                    m_TreeDatabase.RefreshPrototypes();
                    foreach (Renderer renderer in renderers)
                        renderer.details.ClearCache();
                }
            }
            if ((changes & 32) != 0)
            {
                if (drawFlags == 1)
                {
                    foreach (Renderer renderer in renderers)
                        renderer.terrain.RecomputeErrors();
                    stillPending = 32;
                }
                else
                {
                    int[] changed = m_TerrainData.ComputeDelayedLod();
                    if (changed != null && changed.Length > 0)
                    {
                        foreach (Renderer renderer in renderers)
                        {
                            renderer.terrain.RecomputeErrors();
                            renderer.terrain.RecomputeBounds();
                        }
                    }
                }
            }
            if ((changes & 1) != 0)
                foreach (Renderer renderer in renderers)
                    renderer.terrain.Reload();
            pendingChanges = stillPending;
        }

        TerrainRenderer NeighborRenderer(Terrain neighbor)
        {
            return neighbor != null ? neighbor.GetTerrainRendererDontCreate() : null;
        }

        // Culls and draws every enabled terrain for the current camera.
        public static void CullAllTerrains()
        {
            List<Terrain> drawn = new List<Terrain>();
            foreach (Terrain terrain in enabledTerrains)
            {
                Vector3 position = terrain.GetPosition();
                if (position != terrain.lastPosition)
                {
                    terrain.lastPosition = position;
                    terrain.Flush();
                }
                terrain.CollectRenderers();
                if (terrain.HasData)
                    terrain.ApplyDelayedChanges();
                Renderer renderer = terrain.GetRenderer();
                if (renderer == null)
                    continue;
                terrain.m_TerrainData.RecalculateBaseMapIfDirty();
                if ((terrain.drawFlags & 1) != 0)
                {
                    float splatDistance = terrain.drawFlags == 1 ? float.PositiveInfinity : terrain.m_BasemapDistance;
                    renderer.terrain.UpdateLOD(renderer.camera, (int)terrain.m_Lighting, terrain.m_HeightmapMaximumLOD,
                                               terrain.m_HeightmapPixelError, splatDistance, terrain.gameObject.layer);
                }
                drawn.Add(terrain);
            }
            foreach (Terrain terrain in drawn)
            {
                if ((terrain.drawFlags & 1) == 0)
                    continue;
                TerrainRenderer own = terrain.GetTerrainRendererDontCreate();
                if (own != null)
                    own.SetNeighbors(terrain.NeighborRenderer(terrain.m_LeftNeighbor), terrain.NeighborRenderer(terrain.m_TopNeighbor),
                                     terrain.NeighborRenderer(terrain.m_RightNeighbor),
                                     terrain.NeighborRenderer(terrain.m_BottomNeighbor));
            }
            foreach (Terrain terrain in drawn)
            {
                TerrainRenderer own = terrain.GetTerrainRendererDontCreate();
                if ((terrain.drawFlags & 1) != 0 && own != null)
                    own.EnforceConstraints();
            }
            foreach (Terrain terrain in drawn)
            {
                Renderer renderer = terrain.GetRenderer();
                if (renderer == null)
                    continue;
                int layer = terrain.gameObject.layer;
                Light[] lights = Light.GetLights((LightType)1, layer);
                if ((terrain.drawFlags & 1) != 0)
                {
                    float fade = 1f;
                    if (terrain.m_Lighting == TerrainLighting.FadedLightmap)
                        fade = Mathf.Max(Mathf.Min(Mathf.Min(terrain.m_TreeBillboardDistance, QualitySettings.shadowDistance),
                                                   terrain.m_BasemapDistance), 0.1f);
                    renderer.terrain.Render(renderer.camera, layer, fade, terrain.m_CastShadows);
                }
                if ((terrain.drawFlags & 4) != 0 && terrain.drawTreesAndDetails && terrain.m_DetailObjectDistance > 0.001f)
                    renderer.details.Render(renderer.camera, lights, terrain.m_DetailObjectDistance,
                                            terrain.m_Lighting != TerrainLighting.VertexLit, layer);
                if ((terrain.drawFlags & 2) != 0 && terrain.drawTreesAndDetails && terrain.m_TreeDistance > 0.001f)
                    renderer.trees.Render(renderer.camera, lights, terrain.m_TreeBillboardDistance, terrain.m_TreeDistance,
                                          terrain.m_TreeCrossFadeLength, terrain.m_TreeMaximumFullLODCount,
                                          terrain.m_Lighting != TerrainLighting.VertexLit, layer);
            }
        }

        public static void CullAllTerrainsShadowCaster()
        {
            foreach (Terrain terrain in enabledTerrains)
            {
                Renderer renderer = terrain.GetRenderer();
                if (renderer == null)
                    continue;
                if ((terrain.drawFlags & 2) != 0 && terrain.drawTreesAndDetails && terrain.m_TreeDistance > 0.001f)
                    renderer.trees.RenderShadowCasters(renderer.camera,
                                                       Mathf.Min(terrain.m_TreeBillboardDistance, terrain.m_TreeDistance),
                                                       terrain.m_TreeMaximumFullLODCount, terrain.gameObject.layer);
            }
        }
    }
}
