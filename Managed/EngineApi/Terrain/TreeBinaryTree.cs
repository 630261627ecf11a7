using System;

namespace TavikEngine
{
    // The tree instances of a terrain partitioned into a binary tree of boxes, so that groups of trees
    // are culled together and distant groups drawn as one billboard mesh per leaf. Built once, then
    // grown by single insertions; a leaf that cannot take one more makes the owner build again.
    public class TreeBinaryTree
    {
        public TreeInstance[] instances;
        public Mesh leafMesh;
        public int[] usedPrototypes;
        public TreeBinaryTree front;
        public TreeBinaryTree back;
        public Bounds bounds;
        public int sortedCell;
        public int viewCell;
        public int billboardState;
        public Plane splitPlane;

        static Vector3 WorldPosition(TreeInstance instance, Vector3 terrainPosition, Vector3 terrainSize)
        {
            return Vector3.Scale(instance.position, terrainSize) + terrainPosition;
        }

        public static TreeBinaryTree Build(TreeInstance[] instances, TreeDatabase.Prototype[] protos,
                                           Vector3 terrainPosition, Vector3 terrainSize, int maxPerNode)
        {
            TreeBinaryTree root = new TreeBinaryTree();
            if (instances.Length > 0)
            {
                root.instances = instances;
                Subdivide(root, protos, terrainPosition, terrainSize, maxPerNode);
            }
            return root;
        }

        // A split that leaves one side empty (all trees at one place along the axis) keeps the node a
        // leaf: cutting the same box again would never end.
        public static void Subdivide(TreeBinaryTree node, TreeDatabase.Prototype[] protos, Vector3 terrainPosition,
                                     Vector3 terrainSize, int maxPerNode)
        {
            node.bounds = CalculateBounds(node.instances, protos, terrainPosition, terrainSize);
            node.usedPrototypes = GetUsedPrototypes(node.instances, protos);
            if (node.instances.Length <= maxPerNode)
                return;
            Vector3 size = node.bounds.size;
            Vector3 normal = size.x <= size.z ? Vector3.forward : Vector3.right;
            Plane plane = new Plane(normal, node.bounds.center);
            TreeInstance[] frontList = new TreeInstance[node.instances.Length];
            TreeInstance[] backList = new TreeInstance[node.instances.Length];
            int frontCount = 0, backCount = 0;
            foreach (TreeInstance instance in node.instances)
            {
                if (plane.GetSide(WorldPosition(instance, terrainPosition, terrainSize)))
                    frontList[frontCount++] = instance;
                else
                    backList[backCount++] = instance;
            }
            if (frontCount == 0 || backCount == 0)
                return;
            Array.Resize(ref frontList, frontCount);
            Array.Resize(ref backList, backCount);
            node.splitPlane = plane;
            node.instances = null;
            node.usedPrototypes = null;
            node.front = new TreeBinaryTree();
            node.front.instances = frontList;
            node.back = new TreeBinaryTree();
            node.back.instances = backList;
            Subdivide(node.front, protos, terrainPosition, terrainSize, maxPerNode);
            Subdivide(node.back, protos, terrainPosition, terrainSize, maxPerNode);
        }

        public static bool TryAdd(TreeBinaryTree node, TreeInstance instance, TreeDatabase.Prototype[] protos,
                                  Vector3 terrainPosition, Vector3 terrainSize, int maxPerNode)
        {
            EncapsulateInstance(ref node.bounds, instance, protos, terrainPosition, terrainSize);
            if (node.front != null)
            {
                TreeBinaryTree child = node.splitPlane.GetSide(WorldPosition(instance, terrainPosition, terrainSize))
                                           ? node.front
                                           : node.back;
                return TryAdd(child, instance, protos, terrainPosition, terrainSize, maxPerNode);
            }
            // The leaf changes: its billboard mesh is made again on its next use.
            node.sortedCell = -1;
            if (node.billboardState != 0)
            {
                node.billboardState = 0;
                Object.DestroyImmediate(node.leafMesh);
                node.leafMesh = null;
            }
            if (node.instances == null)
            {
                node.instances = new TreeInstance[] { instance };
                node.bounds = CalculateBounds(node.instances, protos, terrainPosition, terrainSize);
                node.usedPrototypes = GetUsedPrototypes(node.instances, protos);
                return true;
            }
            if (node.instances.Length >= 2 * maxPerNode)
                return false;
            node.instances = AppendInstance(node.instances, instance);
            EncapsulateInstance(ref node.bounds, instance, protos, terrainPosition, terrainSize);
            node.usedPrototypes = GetUsedPrototypes(node.instances, protos);
            return true;
        }

        public static Bounds CalculateBounds(TreeInstance[] instances, TreeDatabase.Prototype[] protos,
                                             Vector3 terrainPosition, Vector3 terrainSize)
        {
            Bounds bounds = new Bounds(WorldPosition(instances[0], terrainPosition, terrainSize), Vector3.zero);
            foreach (TreeInstance instance in instances)
            {
                Vector3 p = Vector3.Scale(instance.position, terrainSize);
                Vector3 scale = new Vector3(instance.widthScale, instance.heightScale, instance.widthScale);
                Bounds local = protos[instance.prototypeIndex].bounds;
                bounds.Encapsulate(p + Vector3.Scale(local.min, scale) + terrainPosition);
                bounds.Encapsulate(p + Vector3.Scale(local.max, scale) + terrainPosition);
            }
            return bounds;
        }

        // Grows the box by the instance's tree without its scale.
        public static void EncapsulateInstance(ref Bounds bounds, TreeInstance instance, TreeDatabase.Prototype[] protos,
                                               Vector3 terrainPosition, Vector3 terrainSize)
        {
            Vector3 p = Vector3.Scale(instance.position, terrainSize);
            Bounds local = protos[instance.prototypeIndex].bounds;
            bounds.Encapsulate(p + local.min + terrainPosition);
            bounds.Encapsulate(p + local.max + terrainPosition);
        }

        public static int[] GetUsedPrototypes(TreeInstance[] instances, TreeDatabase.Prototype[] protos)
        {
            bool[] used = new bool[protos.Length];
            int count = 0;
            foreach (TreeInstance instance in instances)
            {
                if (!used[instance.prototypeIndex])
                    count++;
                used[instance.prototypeIndex] = true;
            }
            int[] indices = new int[count];
            int next = 0;
            for (int i = 0; i < used.Length; i++)
                if (used[i])
                    indices[next++] = i;
            return indices;
        }

        public static TreeInstance[] AppendInstance(TreeInstance[] array, TreeInstance instance)
        {
            return TreeDatabase.AppendInstance(array, instance);
        }
    }
}
