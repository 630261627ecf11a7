using System;

namespace TavikEngine
{
    // The objects of a downloaded bundle, by name (compared without regard to letter case) and type.
    public sealed partial class AssetBundle : Object
    {
        public Object Load(string name) { return Load(name, typeof(Object)); }
        // The first object stored under the name that is of the type; for a game object, its component of the type.
        public Object Load(string name, Type type) { return INTERNAL_CALL_Load(this, name, type); }
        public Object[] LoadAll(Type type) { return INTERNAL_CALL_LoadAll(this, type); }
        public Object[] LoadAll() { return LoadAll(typeof(Object)); }
        public void Preload(string name) { INTERNAL_CALL_Preload(this, name); }
        // Unloads the bundle; with the flag also the objects loaded from it.
        public void Unload(bool unloadAllLoadedObjects) { INTERNAL_CALL_Unload(this, unloadAllLoadedObjects); }
    }
}
