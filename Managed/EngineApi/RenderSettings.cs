namespace TavikEngine
{
    // The loaded level's fog, ambient light, halo and flare strengths and skybox.
    public sealed partial class RenderSettings : Object
    {
    }
}
