namespace TavikEngine
{
    // Leaves a fading ribbon behind its moving game object.
    public partial class TrailRenderer : Renderer
    {
        public TrailRenderer()
        {
        }
    }

    // Draws a polyline as a ribbon facing the camera.
    public partial class LineRenderer : Renderer
    {
        public LineRenderer()
        {
        }

        public void SetWidth(float start, float end)
        {
            INTERNAL_CALL_SetWidth(this, start, end);
        }

        public void SetColors(Color start, Color end)
        {
            INTERNAL_CALL_SetColors(this, ref start, ref end);
        }

        public void SetVertexCount(int count)
        {
            INTERNAL_CALL_SetVertexCount(this, count);
        }

        public void SetPosition(int index, Vector3 position)
        {
            INTERNAL_CALL_SetPosition(this, index, ref position);
        }
    }
}
