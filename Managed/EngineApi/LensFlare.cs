namespace TavikEngine
{
    // Draws a flare asset over the cameras with a flare layer while its source is in view.
    public partial class LensFlare : Behaviour
    {
        public LensFlare()
        {
        }
    }
}
