namespace TavikEngine
{
    // The component that gives a game object its mesh: shared with other objects, or the filter's own copy.
    public partial class MeshFilter : Component
    {
        public MeshFilter()
        {
        }
    }
}
