using System;
using System.Collections.Generic;

namespace TavikEngine
{
    // The managed side of a terrain's trees: the terrain data's tree instances, and for every tree
    // prototype what drawing it needs (mesh, material copies, colours, cutoff factors, size).
    public class TreeDatabase
    {
        const HideFlags HiddenUnsaved = (HideFlags)13;
        const string ColorProperty = "_Color";
        const string CutoffProperty = "_Cutoff";
        // The shader a tree material's billboards are drawn with, named by its shader.
        const string BillboardTag = "BillboardShader";

        // What drawing one tree prototype needs; null materials mark an unusable prototype.
        public class Prototype
        {
            public GameObject prefab;
            public Mesh mesh;
            public float[] cutoffScale;
            public Material[] materials;
            public Color[] colors;
            public Material[] billboardMaterials;
            public float height;
            public float width;
            public float widthToHeight;
            public Bounds bounds;
            public float bendFactor;

            public Prototype(GameObject prefab, float bendFactor)
            {
                this.prefab = prefab;
                if (prefab == null)
                {
                    Debug.LogError("A tree prototype has no prefab, or its prefab was destroyed.", prefab);
                    return;
                }
                MeshFilter filter = (MeshFilter)prefab.GetComponent(typeof(MeshFilter));
                Renderer renderer = (Renderer)prefab.GetComponent(typeof(Renderer));
                if (filter == null || filter.sharedMesh == null || renderer == null)
                {
                    Debug.LogError("The tree " + prefab.name + " needs a mesh filter with a mesh and a renderer.", prefab);
                    return;
                }
                mesh = filter.sharedMesh;
                Material[] shared = renderer.sharedMaterials;
                foreach (Material material in shared)
                {
                    if (material == null)
                    {
                        Debug.LogError("The tree " + prefab.name + " has a missing material.", prefab);
                        return;
                    }
                }
                int count = shared.Length;
                cutoffScale = new float[count];
                materials = new Material[count];
                colors = new Color[count];
                billboardMaterials = new Material[count];
                for (int i = 0; i < count; i++)
                {
                    Material source = shared[i];
                    colors[i] = source.HasProperty(ColorProperty) ? source.color : Color.white;
                    cutoffScale[i] = 1f;
                    if (source.HasProperty(CutoffProperty))
                        cutoffScale[i] = (float)(0.5 / source.GetFloat(CutoffProperty));
                    materials[i] = (Material)Object.Instantiate(source);
                    materials[i].hideFlags = HiddenUnsaved;
                    billboardMaterials[i] = (Material)Object.Instantiate(source);
                    billboardMaterials[i].hideFlags = HiddenUnsaved;
                    string billboardShader = billboardMaterials[i].GetTag(BillboardTag, true);
                    if (billboardShader != "")
                        billboardMaterials[i].shader = Shader.Find(billboardShader);
                    else
                        Debug.LogError("The material " + source.name + " of the tree " + prefab.name +
                                       " names no billboard shader.", prefab);
                }
                bounds = mesh.bounds;
                Vector3 min = bounds.min;
                Vector3 max = bounds.max;
                height = max.y;
                width = (float)(1.9 * Mathf.Max(Mathf.Max(Mathf.Abs(min.x), Mathf.Abs(max.x)),
                                                Mathf.Max(Mathf.Abs(min.z), Mathf.Abs(max.z))));
                widthToHeight = (float)(width / (double)height);
                this.bendFactor = bendFactor;
            }

            public void Cleanup()
            {
                if (billboardMaterials != null)
                    foreach (Material material in billboardMaterials)
                        Object.DestroyImmediate(material);
                if (materials != null)
                    foreach (Material material in materials)
                        Object.DestroyImmediate(material);
            }
        }

        Prototype[] prototypeArray;
        TreeInstance[] instanceArray;
        TerrainData data;

        public TreeDatabase(TerrainData terrainData)
        {
            data = terrainData;
            RefreshInstances();
            RefreshPrototypes();
        }

        public Prototype[] prototypes { get { return prototypeArray; } }
        public TreeInstance[] instances { get { return instanceArray; } }
        public TerrainData terrainData { get { return data; } }

        public void RefreshInstances()
        {
            instanceArray = data.treeInstances;
        }

        public void RefreshPrototypes()
        {
            Cleanup();
            TreePrototype[] treePrototypes = data.treePrototypes;
            prototypeArray = new Prototype[treePrototypes.Length];
            for (int i = 0; i < treePrototypes.Length; i++)
                prototypeArray[i] = new Prototype(treePrototypes[i].prefab, treePrototypes[i].bendFactor);
        }

        public void RefreshAll()
        {
            RefreshPrototypes();
            RefreshInstances();
        }

        public void Cleanup()
        {
            if (prototypeArray == null)
                return;
            foreach (Prototype prototype in prototypeArray)
                prototype.Cleanup();
        }

        // The new tree stands on the ground at its x-z position, whatever height it was given.
        public void AddTree(TreeInstance instance)
        {
            instanceArray = AppendInstance(instanceArray, instance);
            float ground = data.GetInterpolatedHeight(instance.position.x, instance.position.z);
            TreeInstance added = instanceArray[instanceArray.Length - 1];
            Vector3 position = added.position;
            position.y = (float)(ground / (double)data.size.y);
            added.position = position;
            instanceArray[instanceArray.Length - 1] = added;
            data.treeInstances = instanceArray;
            RefreshInstances();
        }

        // Removes the trees within the radius of the x-z position (normalised), of the prototype or of
        // any for -1; a tree exactly at the radius goes too. Returns how many went.
        public int RemoveTrees(Vector2 position, float radius, int prototypeIndex)
        {
            List<TreeInstance> kept = new List<TreeInstance>(instanceArray.Length);
            double radiusSqr = (double)radius * radius;
            foreach (TreeInstance instance in instanceArray)
            {
                double dx = (double)instance.position.x - position.x;
                double dz = (double)instance.position.z - position.y;
                if ((float)(dx * dx + dz * dz) > (float)radiusSqr ||
                    (prototypeIndex != -1 && instance.prototypeIndex != prototypeIndex))
                    kept.Add(instance);
            }
            if (kept.Count == instanceArray.Length)
                return 0;
            int removed = instanceArray.Length - kept.Count;
            instanceArray = kept.ToArray();
            data.treeInstances = instanceArray;
            return removed;
        }

        public float GetTreeWidth(int prototypeIndex)
        {
            return prototypeArray[prototypeIndex].width;
        }

        public Vector3 GetTreePosition(TreeInstance instance)
        {
            return Vector3.Scale(instance.position, data.size);
        }

        public static TreeInstance[] AppendInstance(TreeInstance[] array, TreeInstance instance)
        {
            TreeInstance[] longer = new TreeInstance[array.Length + 1];
            Array.Copy(array, longer, array.Length);
            longer[array.Length] = instance;
            return longer;
        }
    }

    // On which side of a box, in the x-z plane, a point lies.
    public static class CameraRegion
    {
        // Entry xi + 3 zi points from the box towards that side.
        public static readonly Vector3[] SortDirections = {
            new Vector3(-1f, 0f, 1f), new Vector3(0f, 0f, 1f), new Vector3(1f, 0f, 1f),
            new Vector3(-1f, 0f, 0f), new Vector3(0f, 0f, 0f), new Vector3(1f, 0f, 0f),
            new Vector3(-1f, 0f, -1f), new Vector3(0f, 0f, -1f), new Vector3(1f, 0f, -1f)
        };

        // 0..8; 4 when the point is above or below the box.
        public static int GetRegion(Bounds bounds, Vector3 point)
        {
            Vector3 min = bounds.min;
            Vector3 max = bounds.max;
            int xi = point.x <= min.x ? 0 : point.x > max.x ? 2 : 1;
            int zi = point.z > max.z ? 0 : point.z <= min.z ? 2 : 1;
            return xi + 3 * zi;
        }
    }
}
