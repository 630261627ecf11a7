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
            ArrayList pending = new ArrayList();
            pending.Add(this);
            while (pending.Count > 0)
            {
                GameObject next = TakeLast(pending);
                if (next.active)
                {
                    Component own = next.GetComponent(type);
                    if (own != null)
                        return own;
                }
                AddChildrenLastFirst(next, pending);
            }
            return null;
        }

        public Component[] GetComponentsInChildren(Type type) { return GetComponentsInChildren(type, false); }

        // The same order as GetComponentInChildren; inactive game objects' components only when asked for.
        public Component[] GetComponentsInChildren(Type type, bool includeInactive)
        {
            ArrayList found = new ArrayList();
            ArrayList pending = new ArrayList();
            pending.Add(this);
            while (pending.Count > 0)
            {
                GameObject next = TakeLast(pending);
                if (includeInactive || next.active)
                    found.AddRange(next.GetComponents(type));
                AddChildrenLastFirst(next, pending);
            }
            return (Component[])found.ToArray(typeof(Component));
        }

        // The walks above keep their own list of game objects still to visit instead of recursing, so a
        // hierarchy as deep as memory allows cannot exhaust the stack.
        private static GameObject TakeLast(ArrayList pending)
        {
            int last = pending.Count - 1;
            GameObject taken = (GameObject)pending[last];
            pending.RemoveAt(last);
            return taken;
        }

        private static void AddChildrenLastFirst(GameObject gameObject, ArrayList pending)
        {
            Transform ownTransform = gameObject.transform;
            if (ownTransform == null)
                return;
            for (int index = ownTransform.childCount - 1; index >= 0; --index)
                pending.Add(ownTransform.GetChild(index).gameObject);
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
