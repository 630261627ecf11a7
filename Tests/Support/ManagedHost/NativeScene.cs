using System.Runtime.CompilerServices;

namespace TavikTests
{
    // Scene objects made and destroyed by the test host, for tests that need engine objects before a
    // script could create them itself.
    public static class NativeScene
    {
        // A new active game object with only a transform; returns the transform's wrapper.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern TavikEngine.Transform CreateTransform(string name);

        // Destroys the game object of the transform (with its components) at once.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void DestroyGameObjectOf(TavikEngine.Transform transform);
    }
}
