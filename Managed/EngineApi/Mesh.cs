namespace TavikEngine
{
    // Geometry built from whole channel arrays: positions, normals, tangents, two uv sets, colours,
    // skin data, and triangles grouped in submeshes. The engine checks every length and index.
    public partial class Mesh : Object
    {
        public Mesh()
        {
            Internal_Create(this);
        }

        private static void Internal_Create(Mesh mono) { INTERNAL_CALL_Internal_Create(mono); }

        // Removes all vertex data and triangles.
        public void Clear() { INTERNAL_CALL_Clear(this); }

        // The second uv set under its other name.
        public Vector2[] secondUV
        {
            get { return uv2; }
            set { uv2 = value; }
        }

        public void RecalculateBounds() { INTERNAL_CALL_RecalculateBounds(this); }
        public void RecalculateNormals() { INTERNAL_CALL_RecalculateNormals(this); }
        // Recomputes the bounds and turns the triangle lists into strips.
        public void Optimize() { INTERNAL_CALL_Optimize(this); }

        public int[] GetTriangles(int submesh) { return INTERNAL_CALL_GetTriangles(this, submesh); }
        // Unlike the triangles property, keeps the submesh count.
        public void SetTriangles(int[] triangles, int submesh) { INTERNAL_CALL_SetTriangles(this, triangles, submesh); }
        public void SetTriangleStrip(int[] triangles, int submesh)
        {
            INTERNAL_CALL_SetTriangleStrip(this, triangles, submesh);
        }
        public int[] GetTriangleStrip(int submesh) { return INTERNAL_CALL_GetTriangleStrip(this, submesh); }
    }
}
