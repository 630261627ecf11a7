using TavikEngine;

// Data/ScriptedMesh.json: builds its game object's mesh from code (two flat-coloured triangles making
// a quad, and a third whose corners are red, green and blue) and switches the renderer of the object
// named by blockerName off.
public class ScriptedMeshBuilder : MonoBehaviour
{
    public string blockerName = "";

    void Start()
    {
        MeshFilter filter = (MeshFilter)GetComponent(typeof(MeshFilter));
        Mesh mesh = filter.mesh;
        Vector3 lowerLeft = new Vector3(-1, -1, 0);
        Vector3 lowerRight = new Vector3(1, -1, 0);
        Vector3 upperLeft = new Vector3(-1, 1, 0);
        Vector3 upperRight = new Vector3(1, 1, 0);
        mesh.vertices = new Vector3[] {
            lowerLeft, lowerRight, upperLeft,
            lowerRight, upperRight, upperLeft,
            new Vector3(-1, 1.2f, 0), new Vector3(1, 1.2f, 0), new Vector3(0, 1.8f, 0),
        };
        Color red = new Color(1, 0, 0, 1);
        Color green = new Color(0, 1, 0, 1);
        Color blue = new Color(0, 0, 1, 1);
        Color orange = new Color(1, 0.5f, 0, 1);
        Color teal = new Color(0, 0.6f, 0.6f, 1);
        mesh.colors = new Color[] { orange, orange, orange, teal, teal, teal, red, green, blue };
        mesh.triangles = new int[] { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
        mesh.RecalculateBounds();
        Debug.Log("scripted mesh: " + mesh.vertexCount + " vertices, " + mesh.triangles.Length / 3 + " triangles");

        GameObject blocker = GameObject.Find(blockerName);
        if (blocker != null)
            blocker.renderer.enabled = false;
    }
}
