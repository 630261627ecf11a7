namespace TavikEngine
{
    // Bones per vertex used when skinning: automatic (the quality settings decide), one, two or four.
    public enum SkinQuality
    {
        Auto = 0,
        Bone1 = 1,
        Bone2 = 2,
        Bone4 = 4,
    }

    // Draws a mesh deformed by a skeleton of bone transforms.
    public partial class SkinnedMeshRenderer : Renderer
    {
        public SkinnedMeshRenderer()
        {
        }
    }
}
