using TavikEngine;

// Draws ImmediateDrawing.json's extra cubes from the camera's script: one queued every frame through
// Graphics.DrawMesh, and one drawn after the camera's rendering into the bottom-left quarter of the
// screen, over a cleared depth buffer, with GL's viewport and Graphics.DrawMeshNow.
public class ImmediatePainter : MonoBehaviour
{
    public Mesh cube;
    public Material queued;
    public Material overlay;

    void Update()
    {
        Graphics.DrawMesh(cube, new Vector3(1.2F, 0F, 0F), Quaternion.Euler(30F, 40F, 0F), queued, 0);
    }

    void OnPostRender()
    {
        GL.PushMatrix();
        GL.Viewport(new Rect(0F, 0F, 160F, 240F));
        GL.Clear(true, false, Color.black);
        overlay.SetPass(0);
        Graphics.DrawMeshNow(cube, Vector3.zero, Quaternion.Euler(30F, 40F, 0F));
        // Immediate-mode primitives: this device draws none of them.
        GL.Begin(1);
        GL.Color(Color.white);
        GL.Vertex3(-1F, -1F, 0F);
        GL.Vertex3(1F, 1F, 0F);
        GL.End();
        GL.Viewport(new Rect(0F, 0F, 320F, 480F));
        GL.PopMatrix();
    }
}
