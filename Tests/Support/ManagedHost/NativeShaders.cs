using System.Runtime.CompilerServices;

namespace TavikTests
{
    // Shaders found by name, and the global shader properties as the passes read them.
    public static class NativeShaders
    {
        // A new shader parsed from the text and listed under the name it declares.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern TavikEngine.Shader AddShader(string text);

        // The same listed under the given name, as a data folder lists a shader this device cannot run
        // (such a shader takes the name of the engine's default).
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern TavikEngine.Shader AddShaderNamed(string text, string name);

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern TavikEngine.Vector4 GlobalVector(string name);

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern float GlobalFloat(string name);

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool HasGlobalMatrix(string name);

        // A global texture property without a texture.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void AddGlobalTextureProperty(string name);

        // The global texture property's stage: all -1 when there is none.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void GlobalTexEnv(string name, out int texGen, out int matrixName, out int identity,
                                               out int changeCount);

        // The instance ID of the global texture property's texture: 0 for none, -1 without the property.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int GlobalTextureID(string name);

        // The same for a material's run-time values, which draws read.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int MaterialTextureID(TavikEngine.Material material, string name);

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool IsKeywordEnabled(string keyword);

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int BlockUsedSize(TavikEngine.MaterialPropertyBlock block);

        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern int BlockReferenceCount(TavikEngine.MaterialPropertyBlock block);

        // Writes the block's records into the material's values, as a draw with the block does.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void ApplyBlock(TavikEngine.MaterialPropertyBlock block, TavikEngine.Material material);
    }
}
