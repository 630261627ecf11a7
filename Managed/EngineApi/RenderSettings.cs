namespace TavikEngine
{
    // The loaded level's fog, ambient light and halo and flare strengths.
    public sealed partial class RenderSettings : Object
    {
    }
}
