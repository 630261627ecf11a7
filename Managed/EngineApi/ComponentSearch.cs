using System;
using System.Collections;

namespace TavikEngine
{
    public sealed partial class GameObject
    {
        // A game object with the components of the types; a type that cannot be added is logged and skipped.
        public GameObject(string name, params Type[] components)
        {
            Internal_CreateGameObject(this, name);
            int count = components.Length;
            for (int index = 0; index < count; ++index)
                AddComponent(components[index]);
        }

        public Component AddComponent(Type componentType) { return AddComponent(componentType.ToString()); }

        // Depth first: this game object (when active) before its children, each subtree before the next.
        public Component GetComponentInChildren(Type type)
        {
            if (active)
            {
                Component own = GetComponent(type);
                if (own != null)
                    return own;
            }
            Transform ownTransform = transform;
            if (ownTransform != null)
            {
                foreach (Transform child in ownTransform)
                {
                    Component found = child.gameObject.GetComponentInChildren(type);
                    if (found != null)
                        return found;
                }
            }
            return null;
        }

        public Component[] GetComponentsInChildren(Type type) { return GetComponentsInChildren(type, false); }

        public Component[] GetComponentsInChildren(Type type, bool includeInactive)
        {
            ArrayList found = new ArrayList();
            CollectComponentsInChildren(this, type, includeInactive, found);
            return (Component[])found.ToArray(typeof(Component));
        }

        private static void CollectComponentsInChildren(GameObject gameObject, Type type, bool includeInactive,
                                                        ArrayList found)
        {
            if (includeInactive || gameObject.active)
                found.AddRange(gameObject.GetComponents(type));
            Transform ownTransform = gameObject.transform;
            if (ownTransform == null)
                return;
            foreach (Transform child in ownTransform)
                CollectComponentsInChildren(child.gameObject, type, includeInactive, found);
        }
    }

    public partial class Component
    {
        public Component GetComponent(string type) { return gameObject.GetComponent(type); }
        public Component GetComponentInChildren(Type type) { return gameObject.GetComponentInChildren(type); }
        public Component[] GetComponentsInChildren(Type type) { return GetComponentsInChildren(type, false); }
        public Component[] GetComponentsInChildren(Type type, bool includeInactive)
        {
            return gameObject.GetComponentsInChildren(type, includeInactive);
        }
    }
}
