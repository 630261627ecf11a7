namespace TavikEngine
{
    // The engine's clocks. Holds no state: every property reads or sets the time manager.
    public partial class Time
    {
    }
}
