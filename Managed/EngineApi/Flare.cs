namespace TavikEngine
{
    // A lens-flare asset: the images and elements a lens flare or a light draws.
    public sealed class Flare : Object
    {
        public Flare()
        {
        }
    }
}
