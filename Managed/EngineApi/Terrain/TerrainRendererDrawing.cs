namespace TavikEngine
{
    // The render pass of the terrain renderer: one mesh for every drawn node, made, re-indexed or
    // freed as the choice changes from frame to frame, and one deferred draw per pass of each.
    public partial class TerrainRenderer
    {
        const HideFlags NotSaved = (HideFlags)4;

        public void Render(Camera camera, int layer, float splatFadeDistance, bool castShadows)
        {
            if (nodes.Length == 0)
                return;
            this.camera = camera;
            this.layer = layer;
            this.castShadows = castShadows;
            splatMaterialArray = materials.GetSplatMaterials(lighting, splatFadeDistance, out passCount);
            baseMapMaterial = materials.GetBaseMapMaterial(lighting);
            RenderNode(GetRoot());
        }

        public Material GetBaseMapMaterial(int mode)
        {
            return materials.GetBaseMapMaterial(mode);
        }

        // Bit d is clear when the same-level node beyond side d (also in a neighbouring terrain) is
        // hidden: that side is drawn one level coarser and the patch stitches to it.
        public int GetEdgeMask(QuadTreeNode node)
        {
            int mask = 0;
            for (int d = 0; d < 4; d++)
            {
                QuadTreeNode neighbor = FindNeighbor(node, (Direction)d);
                if (neighbor == null || neighbor.visibility != Visibility.Hidden)
                    mask |= 1 << d;
            }
            return mask;
        }

        public Vector3 GetPatchPosition(QuadTreeNode node)
        {
            int k = (patchSize - 1) * (1 << node.level);
            return position + new Vector3((float)((double)(k * node.x) * heightmapScale.x), 0f,
                                          (float)((double)(k * node.y) * heightmapScale.z));
        }

        void RenderNode(QuadTreeNode node)
        {
            switch (node.visibility)
            {
            case Visibility.Drawn:
                int mask = GetEdgeMask(node);
                if (node.lastVisibility != Visibility.Drawn)
                {
                    CreateMesh(node, mask);
                    node.edgeMask = mask;
                }
                else
                {
                    if (mask != node.edgeMask)
                    {
                        TerrainData.UpdatePatchIndicesFast(node.mesh, indexCache.GetStrip(mask));
                        node.edgeMask = mask;
                    }
                    // A node of unknown error has vertices that may change every frame.
                    if (float.IsPositiveInfinity(node.maxHeightError))
                        data.UpdatePatchMesh(node.mesh, node.x, node.y, node.level, lighting != 1, null);
                }
                DrawNode(node);
                if (node.lastVisibility == Visibility.Split)
                {
                    for (int k = 0; k < 4; k++)
                        ReleaseMeshes(GetChild(node, k));
                }
                break;
            case Visibility.Split:
                if (node.lastVisibility == Visibility.Drawn)
                    DestroyMesh(node);
                for (int k = 0; k < 4; k++)
                    RenderNode(GetChild(node, k));
                break;
            default:
                if (node.lastVisibility == Visibility.Split)
                {
                    for (int k = 0; k < 4; k++)
                        ReleaseMeshes(GetChild(node, k));
                }
                else if (node.lastVisibility == Visibility.Drawn)
                {
                    DestroyMesh(node);
                }
                break;
            }
            node.lastVisibility = node.visibility;
        }

        void CreateMesh(QuadTreeNode node, int mask)
        {
            Mesh mesh = new Mesh();
            mesh.hideFlags = NotSaved;
            node.mesh = mesh;
            data.UpdatePatchMesh(mesh, node.x, node.y, node.level, lighting != 1, indexCache.GetStrip(mask));
            mesh.RecalculateBounds();
        }

        void DestroyMesh(QuadTreeNode node)
        {
            Object.DestroyImmediate(node.mesh);
            node.mesh = null;
        }

        void ReleaseMeshes(QuadTreeNode node)
        {
            if (node.lastVisibility == Visibility.Hidden)
                return;
            if (node.lastVisibility == Visibility.Drawn)
            {
                DestroyMesh(node);
            }
            else
            {
                for (int k = 0; k < 4; k++)
                    ReleaseMeshes(GetChild(node, k));
            }
            node.lastVisibility = Visibility.Hidden;
        }

        void DrawNode(QuadTreeNode node)
        {
            Vector3 patchPosition = GetPatchPosition(node);
            if (node.useSplat)
            {
                for (int i = 0; i < passCount; i++)
                    Graphics.DrawMesh(node.mesh, patchPosition, Quaternion.identity, splatMaterialArray[lighting, i], layer,
                                      camera, 0, null, castShadows, true);
            }
            else
            {
                Graphics.DrawMesh(node.mesh, patchPosition, Quaternion.identity, baseMapMaterial, layer, camera, 0, null,
                                  castShadows, true);
            }
        }
    }
}
