using System;
using System.Collections;

namespace TavikEngine
{
    // Draws the trees of one terrain for one camera: culls the tree partition against the frustum and
    // three distances and draws every visible tree as a full mesh, a single billboard or part of a
    // cached leaf billboard mesh, all through queued mesh draws.
    public partial class TreeRenderer
    {
        public const string BillboardShaderName = "Hidden/Terrain/Tree Billboard";
        public const string LightDirectionPrefix = "_TreeLightDirection";
        const string LeafMeshName = "Tree leaf billboards";
        const int MaxTreesPerNode = 500;
        const HideFlags HiddenUnsaved = (HideFlags)13;
        const HideFlags NotSaved = (HideFlags)4;

        public TreeDatabase database;
        public Material billboardMaterial;
        public TreeBinaryTree root;
        public Mesh billboardMesh;
        public ArrayList fullTrees = new ArrayList();
        public ArrayList visibleLeaves = new ArrayList();
        public TreeBillboardAtlas billboardAtlas;
        public Vector3 terrainSize;
        public Vector3 position;
        public float sqrTreeDistance;
        public float sqrBillboardDistance;
        public float crossFadeLength;
        public float sqrCrossFadeEnd;
        public bool applyLightmapColor;
        float billboardDistance;

        public TreeRenderer(TreeDatabase database, Vector3 position)
        {
            bool usable = false;
            foreach (TreeDatabase.Prototype prototype in database.prototypes)
                if (prototype.materials != null)
                    usable = true;
            if (!usable)
                return;
            this.database = database;
            terrainSize = database.terrainData.size;
            this.position = position;
            billboardAtlas = new TreeBillboardAtlas(database);
            ReloadBillboardMaterial();
            if (database.instances != null && database.prototypes.Length > 0)
                root = TreeBinaryTree.Build(database.instances, database.prototypes, position, terrainSize, MaxTreesPerNode);
        }

        public void ReloadBillboardMaterial()
        {
            Shader shader = Shader.Find(BillboardShaderName);
            if (shader == null)
                Debug.LogError("The tree billboard shader " + BillboardShaderName + " is missing.");
            if (billboardMaterial == null)
            {
                billboardMaterial = new Material(shader);
                billboardMaterial.hideFlags = HiddenUnsaved;
                billboardMaterial.mainTexture = billboardTexture;
            }
            else
            {
                billboardMaterial.shader = shader;
            }
        }

        public Texture billboardTexture { get { return billboardAtlas != null ? billboardAtlas.texture : null; } }

        public void Rebuild(int maxPerNode)
        {
            if (database == null)
                return;
            TreeInstance[] instances = database.instances;
            root = instances != null && instances.Length > 0
                       ? TreeBinaryTree.Build(instances, database.prototypes, position, terrainSize, maxPerNode)
                       : null;
        }

        public void Rebuild() { Rebuild(MaxTreesPerNode); }

        // After trees were removed; where they were does not matter.
        public void Rebuild(Vector2 position, float radius, int prototypeIndex) { Rebuild(); }

        public void InjectTree(TreeInstance instance)
        {
            if (root != null &&
                TreeBinaryTree.TryAdd(root, instance, database.prototypes, position, terrainSize, MaxTreesPerNode))
                return;
            root = TreeBinaryTree.Build(database.instances, database.prototypes, position, terrainSize, MaxTreesPerNode);
        }

        public Vector3 GetTreePosition(TreeInstance instance)
        {
            return Vector3.Scale(instance.position, terrainSize) + position;
        }

        public static float SqrDistance(Bounds bounds, Vector3 point)
        {
            return TerrainRenderer.SqrDistance(point, bounds);
        }

        public void Render(Camera camera, Light[] lights, float billboardDistance, float treeDistance,
                           float crossFadeLength, int maxFullLODCount, bool applyLightmapColor, int layer)
        {
            if (root == null || database == null)
                return;
            bool supported = SystemInfo.supportsRenderTextures && SystemInfo.supportsVertexPrograms;
            if (supported != billboardAtlas.isSupported)
            {
                billboardAtlas.Cleanup();
                billboardAtlas = new TreeBillboardAtlas(database);
                billboardMaterial.mainTexture = billboardAtlas.texture;
            }
            if (!billboardAtlas.isSupported)
            {
                treeDistance = billboardDistance;
                crossFadeLength = 0f;
            }
            billboardDistance = Mathf.Min(treeDistance, billboardDistance);
            crossFadeLength = Mathf.Clamp(crossFadeLength, 0f, (float)(treeDistance - (double)billboardDistance));
            this.billboardDistance = billboardDistance;
            this.crossFadeLength = crossFadeLength;
            sqrBillboardDistance = (float)((double)billboardDistance * billboardDistance);
            sqrTreeDistance = (float)((double)treeDistance * treeDistance);
            float fadeEnd = (float)((double)billboardDistance + crossFadeLength);
            sqrCrossFadeEnd = (float)((double)fadeEnd * fadeEnd);
            Vector3 cameraPosition = camera.transform.position;
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(camera);
            if (applyLightmapColor != this.applyLightmapColor)
            {
                this.applyLightmapColor = applyLightmapColor;
                CleanupBillboardMeshes();
            }

            ArrayList billboardTrees = new ArrayList();
            ArrayList previousLeaves = visibleLeaves;
            foreach (TreeBinaryTree leaf in previousLeaves)
                if (leaf.billboardState == 1)
                    leaf.billboardState = -1;
            visibleLeaves = new ArrayList();
            fullTrees.Clear();
            CullNode(root, planes, billboardTrees, cameraPosition);
            foreach (TreeBinaryTree leaf in previousLeaves)
            {
                if (leaf.billboardState == -1)
                {
                    Object.DestroyImmediate(leaf.leafMesh);
                    leaf.leafMesh = null;
                    leaf.billboardState = 0;
                }
            }

            fullTrees.Sort();
            if (fullTrees.Count > maxFullLODCount)
            {
                int demoted = fullTrees.Count - maxFullLODCount;
                billboardTrees.AddRange(fullTrees.GetRange(0, demoted));
                fullTrees.RemoveRange(0, demoted);
            }
            TreeInstance[] billboardArray = (TreeInstance[])billboardTrees.ToArray(typeof(TreeInstance));

            Graphics.SetupVertexLights(lights);
            for (int i = 0; i < Mathf.Min(lights.Length, 4); i++)
            {
                Vector3 direction = -lights[i].transform.forward;
                Shader.SetGlobalVector(LightDirectionPrefix + i, new Vector4(direction.x, direction.y, direction.z, 0f));
            }
            if (billboardAtlas.isSupported)
                billboardAtlas.Render(camera, lights);
            MaterialPropertyBlock block = GetBillboardProperties(camera);
            foreach (TreeBinaryTree leaf in visibleLeaves)
                Graphics.DrawMesh(leaf.leafMesh, Vector3.zero, Quaternion.identity, billboardMaterial, layer, camera, 0, block);
            if (billboardAtlas.isSupported)
            {
                if (billboardMesh == null)
                {
                    billboardMesh = new Mesh();
                    billboardMesh.hideFlags = NotSaved;
                }
                GenerateBillboardMesh(billboardMesh, billboardArray, true);
                Graphics.DrawMesh(billboardMesh, Vector3.zero, Quaternion.identity, billboardMaterial, layer, camera, 0, block);
            }
            Vector3 angles = camera.transform.eulerAngles;
            Quaternion faceRotation = Quaternion.Euler(angles.x, angles.y, 0f);
            for (int pass = 0; pass < 2; pass++)
                foreach (TreeInstance tree in fullTrees)
                    DrawFullTree(tree, pass, faceRotation, camera, layer, block);
        }

        public void RenderShadowCasters(Camera camera, float distance, int maxFullLODCount, int layer)
        {
            if (root == null || database == null)
                return;
            sqrBillboardDistance = (float)((double)distance * distance);
            Vector3 cameraPosition = camera.transform.position;
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(camera);
            fullTrees.Clear();
            CullShadowCasterNode(root, planes, cameraPosition);
            if (fullTrees.Count > maxFullLODCount)
            {
                fullTrees.Sort();
                fullTrees.RemoveRange(0, fullTrees.Count - maxFullLODCount);
            }
            MaterialPropertyBlock block = GetBillboardProperties(camera);
            for (int pass = 0; pass < 2; pass++)
                foreach (TreeInstance tree in fullTrees)
                    DrawShadowCaster(tree, pass, camera, layer, block);
        }

        public void CullNode(TreeBinaryTree node, Plane[] planes, ArrayList billboardTrees, Vector3 cameraPosition)
        {
            if (node == null)
                return;
            float treeDistanceSqr = node.bounds.SqrDistance(cameraPosition);
            float billboardDistanceSqr = SqrDistance(node.bounds, cameraPosition);
            if (!(treeDistanceSqr <= sqrTreeDistance) || !GeometryUtility.TestPlanesAABB(planes, node.bounds))
                return;
            if (node.front != null)
            {
                // The far side first, so that trees and leaves come out back to front.
                if (node.splitPlane.GetSide(cameraPosition))
                {
                    CullNode(node.back, planes, billboardTrees, cameraPosition);
                    CullNode(node.front, planes, billboardTrees, cameraPosition);
                }
                else
                {
                    CullNode(node.front, planes, billboardTrees, cameraPosition);
                    CullNode(node.back, planes, billboardTrees, cameraPosition);
                }
                return;
            }
            if (node.instances == null)
                return;
            if (!(billboardDistanceSqr <= sqrBillboardDistance))
            {
                node.viewCell = CameraRegion.GetRegion(node.bounds, cameraPosition);
                AddVisibleLeaf(node, treeDistanceSqr);
                if (node.viewCell != node.sortedCell)
                {
                    node.sortedCell = node.viewCell;
                    SortBillboardTriangles(node, node.sortedCell);
                }
                return;
            }
            foreach (TreeInstance instance in node.instances)
            {
                Vector3 p = GetTreePosition(instance);
                Bounds box = database.prototypes[instance.prototypeIndex].bounds;
                box.center = box.center + p;
                if (!GeometryUtility.TestPlanesAABB(planes, box))
                    continue;
                TreeInstance listed = instance;
                listed.temporaryDistance = (p - cameraPosition).sqrMagnitude;
                if (listed.temporaryDistance < sqrCrossFadeEnd)
                    fullTrees.Add(listed);
                else if (listed.temporaryDistance < sqrTreeDistance)
                    billboardTrees.Add(listed);
            }
        }

        // The trees that cast shadows into the view from outside it; those inside were drawn by Render.
        public void CullShadowCasterNode(TreeBinaryTree node, Plane[] planes, Vector3 cameraPosition)
        {
            if (node == null)
                return;
            if (!(SqrDistance(node.bounds, cameraPosition) <= sqrBillboardDistance) ||
                !(node.bounds.SqrDistance(cameraPosition) <= sqrTreeDistance))
                return;
            if (node.front != null)
            {
                if (node.splitPlane.GetSide(cameraPosition))
                {
                    CullShadowCasterNode(node.back, planes, cameraPosition);
                    CullShadowCasterNode(node.front, planes, cameraPosition);
                }
                else
                {
                    CullShadowCasterNode(node.front, planes, cameraPosition);
                    CullShadowCasterNode(node.back, planes, cameraPosition);
                }
                return;
            }
            if (node.instances == null)
                return;
            foreach (TreeInstance instance in node.instances)
            {
                Vector3 p = GetTreePosition(instance);
                TreeInstance listed = instance;
                listed.temporaryDistance = (p - cameraPosition).sqrMagnitude;
                if (listed.temporaryDistance >= sqrTreeDistance)
                    continue;
                Bounds box = database.prototypes[instance.prototypeIndex].bounds;
                box.center = box.center + p;
                if (!GeometryUtility.TestPlanesAABB(planes, box))
                    fullTrees.Add(listed);
            }
        }

        public void AddVisibleLeaf(TreeBinaryTree leaf, float sqrDistance)
        {
            if (leaf.billboardState == 0)
            {
                leaf.leafMesh = new Mesh();
                leaf.leafMesh.hideFlags = NotSaved;
                leaf.leafMesh.name = LeafMeshName;
                GenerateBillboardMesh(leaf.leafMesh, leaf.instances, false);
                leaf.sortedCell = -1;
            }
            leaf.billboardState = 1;
            visibleLeaves.Add(leaf);
        }

        public void Cleanup()
        {
            CleanupBillboardMeshes();
            if (billboardAtlas != null)
                billboardAtlas.Cleanup();
            if (billboardMaterial != null)
                Object.DestroyImmediate(billboardMaterial);
        }

        public void CleanupBillboardMeshes()
        {
            foreach (TreeBinaryTree leaf in visibleLeaves)
            {
                if (leaf.billboardState != 0)
                {
                    Object.DestroyImmediate(leaf.leafMesh);
                    leaf.leafMesh = null;
                    leaf.billboardState = 0;
                }
            }
            visibleLeaves.Clear();
            Object.DestroyImmediate(billboardMesh);
            billboardMesh = null;
        }
    }
}
