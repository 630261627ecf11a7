namespace TavikEngine
{
    // A side of a terrain patch and the neighbour beyond it.
    public enum Direction
    {
        Left = 0,   // i = 0, -x
        Right = 1,  // i = n - 1, +x
        Up = 2,     // j = n - 1, +z
        Down = 3    // j = 0, -z
    }

    // The triangle strips shared by all patches of one terrain, one per edge mask: bit (1 << side)
    // set draws that side at full resolution, clear stitches it to a neighbour one level coarser.
    // Vertex (i, j) of a patch of n x n vertices has index i * n + j.
    public class PatchIndexCache
    {
        // 16-bit strips address at most this many vertices.
        public const int MaximumVertexCount = 65536;

        int patchSize;
        ushort[][] strips;

        public PatchIndexCache(int patchSize)
        {
            this.patchSize = patchSize;
            strips = new ushort[16][];
        }

        public int PatchSize { get { return patchSize; } }

        public ushort[] GetStrip(int mask)
        {
            ushort[] strip = strips[mask];
            if (strip != null)
                return strip;
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[patchSize * patchSize];
            mesh.triangles = BuildTriangles(mask);
            mesh.Optimize();
            int[] indices = mesh.GetTriangleStrip(0);
            strip = new ushort[indices.Length];
            for (int k = 0; k < indices.Length; k++)
                strip[k] = unchecked((ushort)indices[k]);
            strips[mask] = strip;
            Object.DestroyImmediate(mesh);
            return strip;
        }

        int V(int i, int j)
        {
            return i * patchSize + j;
        }

        static int Triangle(int[] list, int offset, int a, int b, int c)
        {
            list[offset] = a;
            list[offset + 1] = b;
            list[offset + 2] = c;
            return offset + 3;
        }

        public int[] BuildTriangles(int mask)
        {
            int n = patchSize;
            int[] buffer = new int[n * n * 6];
            int count = 0;
            for (int j = 1; j <= n - 3; j++)
            {
                for (int i = 1; i <= n - 3; i++)
                {
                    count = Triangle(buffer, count, V(i, j), V(i, j + 1), V(i + 1, j + 1));
                    count = Triangle(buffer, count, V(i, j), V(i + 1, j + 1), V(i + 1, j));
                }
            }
            for (int d = 0; d < 4; d++)
                count = AddEdge(buffer, count, (Direction)d, mask);
            for (int d = 0; d < 4; d++)
                count = AddCorner(buffer, count, (Direction)d, mask);
            int[] triangles = new int[count];
            System.Array.Copy(buffer, triangles, count);
            return triangles;
        }

        public int AddQuad(int[] list, int offset, int i, int j)
        {
            offset = Triangle(list, offset, V(i + 1, j), V(i, j), V(i + 1, j + 1));
            return Triangle(list, offset, V(i + 1, j + 1), V(i, j), V(i, j + 1));
        }

        // The border quads of one side, except the two nearest each corner.
        public int AddEdge(int[] list, int offset, Direction side, int mask)
        {
            int n = patchSize;
            if ((mask & (1 << (int)side)) != 0)
            {
                for (int k = 2; k <= n - 4; k++)
                {
                    switch (side)
                    {
                    case Direction.Left: offset = AddQuad(list, offset, 0, k); break;
                    case Direction.Right: offset = AddQuad(list, offset, n - 2, k); break;
                    case Direction.Up: offset = AddQuad(list, offset, k, n - 2); break;
                    default: offset = AddQuad(list, offset, k, 0); break;
                    }
                }
                return offset;
            }
            // Stitched: three triangles per pair of border cells skip the odd outer vertex.
            for (int k = 2; k < n - 3; k += 2)
            {
                switch (side)
                {
                case Direction.Left:
                    offset = Triangle(list, offset, V(1, k), V(0, k), V(1, k + 1));
                    offset = Triangle(list, offset, V(0, k), V(0, k + 2), V(1, k + 1));
                    offset = Triangle(list, offset, V(0, k + 2), V(1, k + 2), V(1, k + 1));
                    break;
                case Direction.Right:
                    offset = Triangle(list, offset, V(n - 2, k), V(n - 2, k + 1), V(n - 1, k));
                    offset = Triangle(list, offset, V(n - 1, k), V(n - 2, k + 1), V(n - 1, k + 2));
                    offset = Triangle(list, offset, V(n - 1, k + 2), V(n - 2, k + 1), V(n - 2, k + 2));
                    break;
                case Direction.Up:
                    offset = Triangle(list, offset, V(k, n - 1), V(k + 1, n - 2), V(k, n - 2));
                    offset = Triangle(list, offset, V(k + 1, n - 2), V(k, n - 1), V(k + 2, n - 1));
                    offset = Triangle(list, offset, V(k + 2, n - 1), V(k + 2, n - 2), V(k + 1, n - 2));
                    break;
                default:
                    offset = Triangle(list, offset, V(k, 0), V(k, 1), V(k + 1, 1));
                    offset = Triangle(list, offset, V(k + 1, 1), V(k + 2, 0), V(k, 0));
                    offset = Triangle(list, offset, V(k + 2, 0), V(k + 1, 1), V(k + 2, 1));
                    break;
                }
            }
            return offset;
        }

        // Per corner: its inner vertex (r, c), the steps (gr, gc) from the outer row and column
        // towards it, whether its triangles turn the other way, and the sides meeting there.
        struct Corner
        {
            public int r, c, gr, gc;
            public bool flip;
            public Direction rowSide, columnSide;
        }

        Corner GetCorner(Direction corner)
        {
            int n = patchSize;
            Corner k = new Corner();
            switch (corner)
            {
            case Direction.Left:
                k.r = 1; k.c = 1; k.gr = 1; k.gc = 1; k.flip = false;
                k.rowSide = Direction.Left; k.columnSide = Direction.Down;
                break;
            case Direction.Right:
                k.r = n - 2; k.c = 1; k.gr = -1; k.gc = 1; k.flip = true;
                k.rowSide = Direction.Right; k.columnSide = Direction.Down;
                break;
            case Direction.Up:
                k.r = 1; k.c = n - 2; k.gr = 1; k.gc = -1; k.flip = true;
                k.rowSide = Direction.Left; k.columnSide = Direction.Up;
                break;
            default:
                k.r = n - 2; k.c = n - 2; k.gr = -1; k.gc = -1; k.flip = false;
                k.rowSide = Direction.Right; k.columnSide = Direction.Up;
                break;
            }
            return k;
        }

        int CornerTriangle(int[] list, int offset, bool flip, int a, int b, int c)
        {
            return flip ? Triangle(list, offset, b, a, c) : Triangle(list, offset, a, b, c);
        }

        // The three border quads around corner 0 (-x -z), 1 (+x -z), 2 (-x +z) or 3 (+x +z).
        public int AddCorner(int[] list, int offset, Direction corner, int mask)
        {
            int n = patchSize;
            Corner k = GetCorner(corner);
            int r = k.r, c = k.c, gr = k.gr, gc = k.gc;
            int f = ((mask & (1 << (int)k.rowSide)) != 0 ? 1 : 0) + ((mask & (1 << (int)k.columnSide)) != 0 ? 2 : 0);
            switch (f)
            {
            case 3:
                switch (corner)
                {
                case Direction.Left:
                    offset = AddQuad(list, offset, 0, 1);
                    offset = AddQuad(list, offset, 0, 0);
                    return AddQuad(list, offset, 1, 0);
                case Direction.Right:
                    offset = AddQuad(list, offset, n - 2, 1);
                    offset = AddQuad(list, offset, n - 2, 0);
                    return AddQuad(list, offset, n - 3, 0);
                case Direction.Up:
                    offset = AddQuad(list, offset, 0, n - 3);
                    offset = AddQuad(list, offset, 0, n - 2);
                    return AddQuad(list, offset, 1, n - 2);
                default:
                    offset = AddQuad(list, offset, n - 3, n - 2);
                    offset = AddQuad(list, offset, n - 2, n - 2);
                    return AddQuad(list, offset, n - 2, n - 3);
                }
            case 1:
                // The quad on the outer row beside the corner quad, then the stitched corner.
                switch (corner)
                {
                case Direction.Left: offset = AddQuad(list, offset, 0, 1); break;
                case Direction.Right: offset = AddQuad(list, offset, n - 2, 1); break;
                case Direction.Up: offset = AddQuad(list, offset, 0, n - 3); break;
                default: offset = AddQuad(list, offset, n - 2, n - 3); break;
                }
                offset = CornerTriangle(list, offset, k.flip, V(r, c), V(r - gr, c - gc), V(r - gr, c));
                offset = CornerTriangle(list, offset, k.flip, V(r + gr, c - gc), V(r, c), V(r + gr, c));
                return CornerTriangle(list, offset, k.flip, V(r, c), V(r + gr, c - gc), V(r - gr, c - gc));
            case 2:
                // The quad on the outer column beside the corner quad, then the stitched corner.
                switch (corner)
                {
                case Direction.Left: offset = AddQuad(list, offset, 1, 0); break;
                case Direction.Right: offset = AddQuad(list, offset, n - 3, 0); break;
                case Direction.Up: offset = AddQuad(list, offset, 1, n - 2); break;
                default: offset = AddQuad(list, offset, n - 3, n - 2); break;
                }
                offset = CornerTriangle(list, offset, k.flip, V(r, c + gc), V(r, c), V(r - gr, c + gc));
                offset = CornerTriangle(list, offset, k.flip, V(r, c), V(r - gr, c - gc), V(r - gr, c + gc));
                return CornerTriangle(list, offset, k.flip, V(r - gr, c - gc), V(r, c), V(r, c - gc));
            default:
                offset = CornerTriangle(list, offset, k.flip, V(r, c), V(r - gr, c + gc), V(r, c + gc));
                offset = CornerTriangle(list, offset, k.flip, V(r + gr, c - gc), V(r, c), V(r + gr, c));
                offset = CornerTriangle(list, offset, k.flip, V(r, c), V(r - gr, c - gc), V(r - gr, c + gc));
                return CornerTriangle(list, offset, k.flip, V(r, c), V(r + gr, c - gc), V(r - gr, c - gc));
            }
        }
    }
}
