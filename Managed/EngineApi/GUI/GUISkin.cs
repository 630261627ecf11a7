namespace TavikEngine
{
    // The look of the GUI's controls. The skin asset's styles and font come with the style system; a
    // skin is made current for the pass that asks for it.
    public class GUISkin : ScriptableObject
    {
        static GUISkin s_Current;

        internal static GUISkin current { get { return s_Current; } }

        internal void MakeCurrent()
        {
            s_Current = this;
        }
    }
}
