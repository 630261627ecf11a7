namespace TavikEngine
{
    // A text shown as geometry in the scene, in a font (the built-in one when none is set).
    public partial class TextMesh : Component
    {
        public TextMesh()
        {
        }
    }
}
