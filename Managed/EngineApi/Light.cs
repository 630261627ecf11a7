namespace TavikEngine
{
    public enum LightType
    {
        Spot = 0,
        Directional = 1,
        Point = 2,
    }

    public enum LightShadows
    {
        None = 0,
        Hard = 1,
        Soft = 2,
    }

    public enum LightRenderMode
    {
        Auto = 0,
        ForcePixel = 1,
        ForceVertex = 2,
    }

    // A light of the scene: its kind, colour, reach, shadows and the layers it lights.
    public sealed partial class Light : Behaviour
    {
        // The lights of that kind that light the layer (0 to 31), in the engine's light order.
        public static Light[] GetLights(LightType type, int layer) { return INTERNAL_CALL_GetLights(type, layer); }
    }
}
