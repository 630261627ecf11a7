using System;

namespace TavikEngine
{
    // This frame's choice for a quadtree node.
    public enum Visibility
    {
        Hidden = 0, // an ancestor is drawn
        Split = 1,  // the children decide
        Drawn = 2   // the node's patch is drawn at its level
    }

    // One patch of the terrain's patch pyramid: level 0 is the finest.
    public class QuadTreeNode
    {
        public Mesh mesh;
        public int edgeMask = -1;
        public float maxHeightError = 1f;
        public Visibility visibility = Visibility.Hidden;
        public Visibility lastVisibility = Visibility.Hidden;
        public int x;
        public int y;
        public int level;
        public Bounds bounds;
        public bool useSplat;

        public QuadTreeNode(int x, int y, int level)
        {
            this.x = x;
            this.y = y;
            this.level = level;
        }
    }

    // Draws the height field of one terrain for one camera: a complete quadtree over the patch
    // pyramid, refined per frame by the camera's distance against each node's geometric error and
    // restricted so that patches drawn side by side, also across terrain borders, differ by at most
    // one level (what the stitched patch sides join).
    public partial class TerrainRenderer
    {
        public TerrainRenderer left;
        public TerrainRenderer right;
        public TerrainRenderer top;
        public TerrainRenderer bottom;

        QuadTreeNode[] nodes = new QuadTreeNode[0];
        PatchIndexCache indexCache;
        SplatMaterialSet materials;
        TerrainData data;
        Camera camera;
        Material baseMapMaterial;
        Material[,] splatMaterialArray;
        Vector3 heightmapScale;
        int patchSize;
        int levels;
        int lighting = 1;
        Vector3 position;
        Vector3 cameraPosition;
        int lodLimit;
        float lodFactor;
        float splatDistanceSqr;
        int layer;
        int passCount;
        bool castShadows;

        public TerrainRenderer(TerrainData terrainData, Vector3 position)
        {
            data = terrainData;
            this.position = position;
            ReadLayout();
            BuildNodes();
        }

        public TerrainData terrainData { get { return data; } }

        void ReadLayout()
        {
            heightmapScale = data.heightmapScale;
            patchSize = data.heightmapPatchSize;
            levels = data.mipLevels;
            indexCache = new PatchIndexCache(patchSize);
            materials = new SplatMaterialSet(data);
        }

        public void SetNeighbors(TerrainRenderer left, TerrainRenderer top, TerrainRenderer right, TerrainRenderer bottom)
        {
            this.left = left;
            this.top = top;
            this.right = right;
            this.bottom = bottom;
        }

        // A patch whose vertices 16-bit strips cannot address is refused: its triangles would be cut.
        public void BuildNodes()
        {
            if ((long)patchSize * patchSize > PatchIndexCache.MaximumVertexCount)
            {
                Debug.LogError("Terrain patch size " + patchSize + " needs " + ((long)patchSize * patchSize) +
                               " vertices a patch; patches hold at most " + PatchIndexCache.MaximumVertexCount +
                               ". The terrain is not drawn.");
                nodes = new QuadTreeNode[0];
                return;
            }
            nodes = new QuadTreeNode[data.GetTotalPatchCount()];
            for (int l = 0; l <= levels; l++)
            {
                int w = GetPatchesPerSide(l);
                for (int y = 0; y < w; y++)
                {
                    for (int x = 0; x < w; x++)
                    {
                        QuadTreeNode node = new QuadTreeNode(x, y, l);
                        node.maxHeightError = data.GetMaximumHeightError(x, y, l);
                        node.bounds = MovedBounds(x, y, l);
                        nodes[GetNodeIndex(x, y, l)] = node;
                    }
                }
            }
        }

        Bounds MovedBounds(int x, int y, int l)
        {
            Bounds bounds = data.GetBounds(x, y, l);
            bounds.center = bounds.center + position;
            return bounds;
        }

        public void RecomputeErrors()
        {
            foreach (QuadTreeNode node in nodes)
                node.maxHeightError = data.GetMaximumHeightError(node.x, node.y, node.level);
        }

        public void RecomputeBounds()
        {
            foreach (QuadTreeNode node in nodes)
                node.bounds = MovedBounds(node.x, node.y, node.level);
        }

        public void Reload()
        {
            Dispose();
            ReadLayout();
            BuildNodes();
        }

        public void ResetNodes()
        {
            // Every mesh goes, also one whose node was chosen away by a level-of-detail pass that no
            // render pass followed: it would be left behind unowned.
            foreach (QuadTreeNode node in nodes)
            {
                if (node.visibility == Visibility.Drawn || (object)node.mesh != null)
                    DestroyMesh(node);
            }
            foreach (QuadTreeNode node in nodes)
            {
                node.visibility = Visibility.Hidden;
                node.lastVisibility = Visibility.Hidden;
            }
        }

        public void Dispose()
        {
            ResetNodes();
            materials.Dispose();
        }

        public int GetPatchesPerSide(int level)
        {
            return 1 << (levels - level);
        }

        int GetNodeIndex(int x, int y, int level)
        {
            int index = 0;
            for (int i = 0; i < level; i++)
            {
                int w = GetPatchesPerSide(i);
                index += w * w;
            }
            return index + y * GetPatchesPerSide(level) + x;
        }

        public QuadTreeNode GetNode(int x, int y, int level)
        {
            TerrainRenderer owner;
            return GetNode(x, y, level, out owner);
        }

        // Outside this terrain the address steps once into the neighbour on that side, which looks
        // further with its own levels: a diagonal address walks through two renderers.
        public QuadTreeNode GetNode(int x, int y, int level, out TerrainRenderer owner)
        {
            owner = null;
            if (level < 0 || level > levels || nodes.Length == 0)
                return null;
            int w = GetPatchesPerSide(level);
            if (x >= 0 && y >= 0 && x < w && y < w)
            {
                owner = this;
                return nodes[GetNodeIndex(x, y, level)];
            }
            if (x == -1 && left != null)
                return left.GetNode(w - 1, y, level, out owner);
            if (x == w && right != null)
                return right.GetNode(0, y, level, out owner);
            if (y == w && top != null)
                return top.GetNode(x, 0, level, out owner);
            if (y == -1 && bottom != null)
                return bottom.GetNode(x, w - 1, level, out owner);
            return null;
        }

        public QuadTreeNode FindNeighbor(QuadTreeNode node, Direction side)
        {
            TerrainRenderer owner;
            return FindNeighbor(node, side, out owner);
        }

        public QuadTreeNode FindNeighbor(QuadTreeNode node, Direction side, out TerrainRenderer owner)
        {
            switch (side)
            {
            case Direction.Left: return GetNode(node.x - 1, node.y, node.level, out owner);
            case Direction.Right: return GetNode(node.x + 1, node.y, node.level, out owner);
            case Direction.Up: return GetNode(node.x, node.y + 1, node.level, out owner);
            default: return GetNode(node.x, node.y - 1, node.level, out owner);
            }
        }

        static readonly int[] ChildX = { 0, 1, 0, 1 };
        static readonly int[] ChildY = { 0, 0, 1, 1 };

        public QuadTreeNode GetChild(QuadTreeNode node, int k)
        {
            return nodes[GetNodeIndex(2 * node.x + ChildX[k], 2 * node.y + ChildY[k], node.level - 1)];
        }

        public QuadTreeNode GetParent(QuadTreeNode node)
        {
            return GetNode(node.x / 2, node.y / 2, node.level + 1);
        }

        public QuadTreeNode GetRoot()
        {
            return nodes.Length > 0 ? nodes[nodes.Length - 1] : null;
        }

        public static float SqrDistance(Vector3 point, Bounds bounds)
        {
            Vector3 center = bounds.center;
            Vector3 extents = bounds.extents;
            double sum = 0;
            for (int axis = 0; axis < 3; axis++)
            {
                double d = (double)point[axis] - center[axis];
                double e = extents[axis];
                if (d < -e)
                    sum += (d + e) * (d + e);
                else if (d > e)
                    sum += (d - e) * (d - e);
            }
            return (float)sum;
        }

        // The ignored argument is the terrain's layer, which the level of detail does not use.
        public void UpdateLOD(Camera camera, int lighting, int lodLimit, float pixelError, float splatDistance, int ignored)
        {
            if (nodes.Length == 0)
                return;
            float near = camera.nearClipPlane;
            float halfAngle = (float)(camera.fieldOfView / 2.0 * 0.017453292f);
            float t = Mathf.Tan(halfAngle);
            float h = camera.pixelRect.height;
            lodFactor = (float)((near / Math.Abs((double)near * t)) / (2.0 * pixelError / h));
            if (lighting != this.lighting)
            {
                this.lighting = lighting;
                ResetNodes();
            }
            cameraPosition = camera.transform.position;
            this.lodLimit = lodLimit;
            splatDistanceSqr = (float)((double)splatDistance * splatDistance);
            UpdateNode(GetRoot());
        }

        void UpdateNode(QuadTreeNode node)
        {
            float distanceSqr = SqrDistance(cameraPosition, node.bounds);
            float error = (float)((double)lodFactor * node.maxHeightError);
            if (distanceSqr > (float)((double)error * error) || node.level == lodLimit)
            {
                node.visibility = Visibility.Drawn;
                node.useSplat = distanceSqr < splatDistanceSqr;
                SetSubtreeVisibility(node, Visibility.Hidden);
                return;
            }
            node.visibility = Visibility.Split;
            for (int k = 0; k < 4; k++)
                UpdateNode(GetChild(node, k));
        }

        void SetSubtreeVisibility(QuadTreeNode node, Visibility visibility)
        {
            if (node.level == 0)
                return;
            for (int k = 0; k < 4; k++)
            {
                QuadTreeNode child = GetChild(node, k);
                if (child.visibility != visibility)
                {
                    child.visibility = visibility;
                    SetSubtreeVisibility(child, visibility);
                }
            }
        }

        public void EnforceConstraints()
        {
            if (nodes.Length > 0)
                EnforceNode(GetRoot());
        }

        void EnforceNode(QuadTreeNode node)
        {
            if (node.visibility == Visibility.Hidden)
                return;
            if (node.visibility == Visibility.Split)
            {
                for (int k = 0; k < 4; k++)
                    EnforceNode(GetChild(node, k));
                return;
            }
            for (int d = 0; d < 4; d++)
            {
                TerrainRenderer owner;
                QuadTreeNode neighbor = FindNeighbor(node, (Direction)d, out owner);
                if (neighbor == null || neighbor.visibility != Visibility.Hidden)
                    continue;
                QuadTreeNode parent = owner.GetParent(neighbor);
                // The area beyond is drawn two or more levels coarser: refine it.
                if (parent != null && parent.visibility == Visibility.Hidden)
                    owner.SplitParentOf(parent);
            }
        }

        void SplitParentOf(QuadTreeNode node)
        {
            QuadTreeNode parent = GetParent(node);
            if (parent == null)
                return;
            if (parent.visibility == Visibility.Hidden)
                SplitParentOf(parent);
            if (parent.visibility != Visibility.Drawn)
                return;
            for (int k = 0; k < 4; k++)
            {
                QuadTreeNode child = GetChild(parent, k);
                child.visibility = Visibility.Drawn;
                child.useSplat = SqrDistance(cameraPosition, child.bounds) < splatDistanceSqr;
                SetSubtreeVisibility(child, Visibility.Hidden);
            }
            for (int k = 0; k < 4; k++)
                EnforceNode(GetChild(parent, k));
            parent.visibility = Visibility.Split;
        }
    }
}
