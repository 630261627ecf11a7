namespace TavikEngine
{
    // The base of every component that draws its game object.
    public partial class Renderer : Component
    {
        public Renderer()
        {
        }

        // Draws the renderer at once with the material of that index and the current pass.
        public void Render(int material) { INTERNAL_CALL_Render(this, material); }
    }
}
