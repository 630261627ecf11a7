using System;

namespace TavikEngine
{
    // A terrain's heightmap, detail layers, trees and splat maps. The content lives with the native
    // terrain engine; this class checks what it can and forwards.
    public sealed partial class TerrainData : Object
    {
        const string HeightsOutOfRange =
            "X or Y base out of bounds. Setting up to {0}x{1} while map size is {2}x{3}";
        const string AlphamapLayersMismatch = "Float array size wrong (layers should be {0})";

        public void Init(int width, int height, int patchSize) { INTERNAL_CALL_Init(this, width, height, patchSize); }
        public int GetTotalPatchCount() { return INTERNAL_CALL_GetTotalPatchCount(this); }
        public int GetAdjustedSize(int size) { return INTERNAL_CALL_GetAdjustedSize(this, size); }

        public float GetHeight(int x, int y) { return INTERNAL_CALL_GetHeight(this, x, y); }
        public float GetInterpolatedHeight(float x, float y) { return INTERNAL_CALL_GetInterpolatedHeight(this, x, y); }
        public float GetSteepness(float x, float y) { return INTERNAL_CALL_GetSteepness(this, x, y); }
        public Vector3 GetInterpolatedNormal(float x, float y) { return INTERNAL_CALL_GetInterpolatedNormal(this, x, y); }

        public float[,] GetHeights(int xBase, int yBase, int width, int height)
        {
            return INTERNAL_CALL_GetHeights(this, xBase, yBase, width, height);
        }

        public void SetHeights(int xBase, int yBase, float[,] heights)
        {
            if (heights == null)
                throw new NullReferenceException();
            int width = heights.GetLength(1);
            int height = heights.GetLength(0);
            if (xBase + width > heightmapWidth || xBase < 0 || yBase < 0 || yBase + height > heightmapHeight)
                throw new ArgumentException(String.Format(HeightsOutOfRange, xBase + width, yBase + height,
                                                          heightmapWidth, heightmapHeight));
            Internal_SetHeights(xBase, yBase, width, height, heights);
        }

        public void Internal_SetHeights(int xBase, int yBase, int width, int height, float[,] heights)
        {
            INTERNAL_CALL_Internal_SetHeights(this, xBase, yBase, width, height, heights);
        }

        public void SetHeightsDelayLOD(int xBase, int yBase, float[,] heights)
        {
            Internal_SetHeightsDelayLOD(xBase, yBase, heights.GetLength(1), heights.GetLength(0), heights);
        }

        public void Internal_SetHeightsDelayLOD(int xBase, int yBase, int width, int height, float[,] heights)
        {
            INTERNAL_CALL_Internal_SetHeightsDelayLOD(this, xBase, yBase, width, height, heights);
        }

        public int[] ComputeDelayedLod() { return INTERNAL_CALL_ComputeDelayedLod(this); }

        public float GetMaximumHeightError(int x, int y, int level)
        {
            return INTERNAL_CALL_GetMaximumHeightError(this, x, y, level);
        }

        public Bounds GetBounds(int x, int y, int level) { return INTERNAL_CALL_GetBounds(this, x, y, level); }

        public void UpdatePatchMesh(Mesh mesh, int x, int y, int level, bool lit, ushort[] indices)
        {
            INTERNAL_CALL_UpdatePatchMesh(this, mesh, x, y, level, lit, indices);
        }

        public static void UpdatePatchIndicesFast(Mesh mesh, ushort[] indices)
        {
            INTERNAL_CALL_UpdatePatchIndicesFast(mesh, indices);
        }

        public void AddUser(GameObject user) { INTERNAL_CALL_AddUser(this, user); }
        public void RemoveUser(GameObject user) { INTERNAL_CALL_RemoveUser(this, user); }
        public void UpdateUsers(TerrainChangedFlags flags) { INTERNAL_CALL_UpdateUsers(this, flags); }

        public int[] GetSupportedLayers(int xBase, int yBase, int totalWidth, int totalHeight)
        {
            return INTERNAL_CALL_GetSupportedLayers(this, xBase, yBase, totalWidth, totalHeight);
        }

        public int[,] GetDetailLayer(int xBase, int yBase, int width, int height, int layer)
        {
            return INTERNAL_CALL_GetDetailLayer(this, xBase, yBase, width, height, layer);
        }

        public void SetDetailLayer(int xBase, int yBase, int layer, int[,] details)
        {
            Internal_SetDetailLayer(xBase, yBase, details.GetLength(1), details.GetLength(0), layer, details);
        }

        public void Internal_SetDetailLayer(int xBase, int yBase, int totalWidth, int totalHeight, int layer,
                                            int[,] details)
        {
            INTERNAL_CALL_Internal_SetDetailLayer(this, xBase, yBase, totalWidth, totalHeight, layer, details);
        }

        public bool IsPatchEmpty(int x, int y) { return INTERNAL_CALL_IsPatchEmpty(this, x, y); }
        public bool IsPatchDirty(int x, int y) { return INTERNAL_CALL_IsPatchDirty(this, x, y); }
        public void ResetDirtyDetails() { INTERNAL_CALL_ResetDirtyDetails(this); }
        public void UpdateDetailPrototypesIfDirty() { INTERNAL_CALL_UpdateDetailPrototypesIfDirty(this); }
        public void RemoveDetailPrototype(int index) { INTERNAL_CALL_RemoveDetailPrototype(this, index); }
        public void RefreshPrototypes() { INTERNAL_CALL_RefreshPrototypes(this); }

        public Mesh GenerateDetailMesh(int x, int y, ref Vector3 size, bool lit, DetailRenderMode renderMode)
        {
            return INTERNAL_CALL_GenerateDetailMesh(this, x, y, ref size, lit, renderMode);
        }

        public void RecalculateTreePositions() { INTERNAL_CALL_RecalculateTreePositions(this); }
        public void RemoveTreePrototype(int index) { INTERNAL_CALL_RemoveTreePrototype(this, index); }

        public float[,,] GetAlphamaps(int x, int y, int width, int height)
        {
            return INTERNAL_CALL_GetAlphamaps(this, x, y, width, height);
        }

        public void SetAlphamaps(int x, int y, float[,,] map)
        {
            if (map.GetLength(2) != alphamapLayers)
                throw new ArgumentException(String.Format(AlphamapLayersMismatch, alphamapLayers));
            Internal_SetAlphamaps(x, y, map.GetLength(1), map.GetLength(0), map);
        }

        public void Internal_SetAlphamaps(int x, int y, int width, int height, float[,,] map)
        {
            INTERNAL_CALL_Internal_SetAlphamaps(this, x, y, width, height, map);
        }

        public Texture2D GetAlphamapTexture(int index) { return INTERNAL_CALL_GetAlphamapTexture(this, index); }

        public Texture2D[] alphamapTextures
        {
            get
            {
                Texture2D[] textures = new Texture2D[alphamapTextureCount];
                for (int i = 0; i < textures.Length; i++)
                    textures[i] = GetAlphamapTexture(i);
                return textures;
            }
        }

        public Texture2D GetBaseMap() { return INTERNAL_CALL_GetBaseMap(this); }
        public void RecalculateBaseMapIfDirty() { INTERNAL_CALL_RecalculateBaseMapIfDirty(this); }
        public void SetBaseMapDirty() { INTERNAL_CALL_SetBaseMapDirty(this); }
    }

    // The collider of a terrain: which terrain data it collides with.
    public sealed partial class TerrainCollider : Collider
    {
        public TerrainCollider()
        {
        }
    }
}
