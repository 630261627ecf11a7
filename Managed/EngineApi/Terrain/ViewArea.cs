using System.Runtime.InteropServices;

namespace TavikEngine
{
    // A box in the scene (the transform's unit cube) divided into a grid of at most 250,000 cells,
    // drawn as gizmos. Nothing in a running game renders or reads it.
    public class ViewArea : MonoBehaviour
    {
        const int MaximumCells = 250000;
        const float SmallestCellSize = 0.001f;
        const string AreaTag = "EditorOnly";
        const string IconName = "ViewArea Icon";

        [StructLayout(LayoutKind.Sequential)]
        public struct ViewCell
        {
            public Vector3 min;
            public Vector3 max;
            public Bounds bounds;
            public int reserved; // not used here
            public bool flagged;
        }

        public ViewCell[] cells;
        public float cellSize = 0.5f;
        public Vector3 cellCounts = new Vector3(4f, 4f, 4f);
        public int selectedCell = -1;

        void Reset()
        {
            cellSize = 0.5f;
            cellCounts = new Vector3(4f, 4f, 4f);
            selectedCell = -1;
            gameObject.tag = AreaTag;
            UpdateCellCounts();
        }

        // The box stays axis-aligned and the counts whole and at least 1.
        public void Validate()
        {
            transform.rotation = Quaternion.identity;
            cellCounts = new Vector3(Mathf.Max(1f, Mathf.Floor(cellCounts.x)), Mathf.Max(1f, Mathf.Floor(cellCounts.y)),
                                     Mathf.Max(1f, Mathf.Floor(cellCounts.z)));
        }

        // Cells of about cellSize, made coarser alike on every axis when there would be too many.
        public void UpdateCellCounts()
        {
            cellSize = Mathf.Max(SmallestCellSize, cellSize);
            Vector3 size = GetBounds().size;
            cellCounts = size / cellSize;
            Validate();
            float total = (float)((double)(float)((double)cellCounts.x * cellCounts.y) * cellCounts.z);
            float factor = Mathf.Pow((float)(total / Mathf.Min(total, (float)MaximumCells)), 1f / 3f);
            cellCounts = size / (float)((double)cellSize * factor);
            Validate();
        }

        public Bounds GetBounds()
        {
            Bounds bounds = new Bounds(transform.position, Vector3.zero);
            bounds.Encapsulate(transform.TransformPoint(new Vector3(-0.5f, -0.5f, -0.5f)));
            bounds.Encapsulate(transform.TransformPoint(new Vector3(0.5f, 0.5f, 0.5f)));
            return bounds;
        }

        public ViewCell[] GetCells()
        {
            Bounds box = GetBounds();
            Vector3 cell = Vector3.Scale(box.size, new Vector3((float)(1.0 / cellCounts.x), (float)(1.0 / cellCounts.y),
                                                               (float)(1.0 / cellCounts.z)));
            uint countX = (uint)cellCounts.x, countY = (uint)cellCounts.y, countZ = (uint)cellCounts.z;
            ViewCell[] made = new ViewCell[countX * countY * countZ];
            Vector3 first = box.min + cell / 2f;
            int i = 0;
            for (uint y = 0; y < countY; y++)
            {
                for (uint z = 0; z < countZ; z++)
                {
                    for (uint x = 0; x < countX; x++)
                    {
                        made[i].min = new Vector3(x, y, z);
                        made[i].max = new Vector3(x + 1, y + 1, z + 1);
                        Vector3 centre = first + new Vector3((float)((double)x * cell.x), (float)((double)y * cell.y),
                                                             (float)((double)z * cell.z));
                        made[i].bounds = new Bounds(centre, cell);
                        i++;
                    }
                }
            }
            return made;
        }

        void OnDrawGizmos()
        {
            Validate();
            Gizmos.DrawIcon(transform.position, IconName);
            Gizmos.matrix = transform.localToWorldMatrix;
            Gizmos.color = new Color(0f, 1f, 0f, 0.4f);
            Gizmos.DrawWireCube(Vector3.zero, Vector3.one);
        }

        static readonly Color[] FlaggedColors = { Color.red, Color.green, Color.blue, Color.cyan };

        public void DrawCellGizmos()
        {
            UpdateCellCounts();
            Color yellow = Color.yellow;
            Gizmos.color = new Color(yellow.r, yellow.g, yellow.b, 0.1f);
            Gizmos.matrix = transform.localToWorldMatrix;
            // Lines through the whole box along the third axis from every lattice point of the other
            // two, except the box's corners: along y, then z, then x.
            DrawGridLines(0, 2, 1);
            DrawGridLines(1, 0, 2);
            DrawGridLines(1, 2, 0);
            if (cells == null)
                return;
            Gizmos.matrix = Matrix4x4.identity;
            for (int i = 0; i < cells.Length; i++)
            {
                if (i == selectedCell)
                {
                    Gizmos.color = Color.white;
                }
                else if (cells[i].flagged)
                {
                    Color color = FlaggedColors[i % 4];
                    Gizmos.color = new Color(color.r, color.g, color.b, 0.75f);
                }
                else
                {
                    continue;
                }
                Gizmos.DrawWireCube(cells[i].bounds.center, cells[i].bounds.size);
            }
        }

        void DrawGridLines(int first, int second, int along)
        {
            int countFirst = (int)cellCounts[first];
            int countSecond = (int)cellCounts[second];
            for (int a = 0; a <= countFirst; a++)
            {
                for (int b = 0; b <= countSecond; b++)
                {
                    if ((a == 0 || a == countFirst) && (b == 0 || b == countSecond))
                        continue;
                    Vector3 from = Vector3.zero;
                    from[first] = (float)((double)a / countFirst - 0.5);
                    from[second] = (float)((double)b / countSecond - 0.5);
                    Vector3 to = from;
                    from[along] = -0.5f;
                    to[along] = 0.5f;
                    Gizmos.DrawLine(from, to);
                }
            }
        }
    }
}
