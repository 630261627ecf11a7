using System.Runtime.CompilerServices;

namespace TavikTests
{
    // The host's physics manager, stepped only when a test steps it.
    public static class NativePhysics
    {
        // Runs that many fixed steps: the fixed behaviours, then the physics step with its messages.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern void Step(int count);

        // Whether the managed Collision lays out its fields as native code writes them.
        [MethodImplAttribute(MethodImplOptions.InternalCall)]
        public static extern bool CollisionLayoutMatches();
    }
}
