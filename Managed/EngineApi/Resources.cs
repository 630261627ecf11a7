using System;

namespace TavikEngine
{
    // Objects that the build placed in the resources list, by path, and the engine's built-in resources.
    // Paths are compared without regard to letter case.
    public sealed partial class Resources
    {
        // The first object listed under the path, of any engine class.
        public static Object Load(string path) { return Load(path, typeof(Object)); }
        // The first object under the path that is of the type; for a game object, its component of the type.
        public static Object Load(string path, Type systemTypeInstance) { return INTERNAL_CALL_Load(path, systemTypeInstance); }
        // The objects of the type listed under the path or the folders below it.
        public static Object[] LoadAll(string path, Type systemTypeInstance) { return INTERNAL_CALL_LoadAll(path, systemTypeInstance); }
        public static Object[] LoadAll(string path) { return LoadAll(path, typeof(Object)); }
        public static Object GetBuiltinResource(Type type, string path, HideFlags hideFlags) { return INTERNAL_CALL_GetBuiltinResource(type, path, hideFlags); }
        // The player has no asset database: always null.
        public static Object LoadAssetAtPath(string assetPath, Type type) { return INTERNAL_CALL_LoadAssetAtPath(assetPath, type); }
    }
}
