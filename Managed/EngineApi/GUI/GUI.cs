namespace TavikEngine
{
    // The immediate-mode GUI's shared state for scripts' OnGUI code.
    public partial class GUI
    {
    }
}
