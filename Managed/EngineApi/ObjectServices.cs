using System;

namespace TavikEngine
{
    public partial class Object
    {
        // Destroys the object after t seconds, at the earliest after the current Update pass.
        public static void Destroy(Object obj, float t) { INTERNAL_CALL_Destroy(obj, t); }
        public static void Destroy(Object obj) { INTERNAL_CALL_Destroy(obj, 0.0F); }
        public static void DestroyObject(Object obj, float t) { INTERNAL_CALL_DestroyObject(obj, t); }
        public static void DestroyObject(Object obj) { INTERNAL_CALL_DestroyObject(obj, 0.0F); }
        public static void DestroyImmediate(Object obj, bool allowDestroyingAssets) { INTERNAL_CALL_DestroyImmediate(obj, allowDestroyingAssets); }
        public static void DestroyImmediate(Object obj) { INTERNAL_CALL_DestroyImmediate(obj, false); }

        // Active scene objects of the type.
        public static Object[] FindObjectsOfType(Type type) { return INTERNAL_CALL_FindObjectsOfType(type); }
        public static Object[] FindSceneObjectsOfType(Type type) { return INTERNAL_CALL_FindSceneObjectsOfType(type); }
        // The first of FindObjectsOfType, or null (also for a type that is not an engine object).
        public static Object FindObjectOfType(Type type)
        {
            Object[] objects = FindObjectsOfType(type);
            return objects != null && objects.Length > 0 ? objects[0] : null;
        }
        // Assets and inactive objects too.
        public static Object[] FindObjectsOfTypeIncludingAssets(Type type) { return INTERNAL_CALL_FindObjectsOfTypeIncludingAssets(type); }
        // Every live object of the type, hidden ones too.
        public static Object[] FindObjectsOfTypeAll(Type type) { return INTERNAL_CALL_FindObjectsOfTypeAll(type); }

        // A reference to an object that is gone equals null.
        public static bool operator ==(Object x, Object y) { return CompareBaseObjects(x, y); }
        public static bool operator !=(Object x, Object y) { return !CompareBaseObjects(x, y); }
        public static implicit operator bool(Object exists) { return !CompareBaseObjects(exists, null); }

        public override bool Equals(object other) { return CompareBaseObjects(this, other as Object); }

        private static bool CompareBaseObjects(Object lhs, Object rhs) { return INTERNAL_CALL_CompareBaseObjects(lhs, rhs); }
        public override int GetHashCode() { return m_InstanceID; }
        // Answers for a destroyed object too.
        public int GetInstanceID() { return m_InstanceID; }
    }

    public sealed partial class GameObject
    {
        public GameObject() { Internal_CreateGameObject(this, null); }
        public GameObject(string name) { Internal_CreateGameObject(this, name); }

        // Creates the native game object with its transform and binds self to it.
        private static void Internal_CreateGameObject(GameObject self, string name) { INTERNAL_CALL_Internal_CreateGameObject(self, name); }

        // Adds a native component by class name or a script component by script class name.
        public Component AddComponent(string className) { return INTERNAL_CALL_AddComponent(this, className); }
        public Component GetComponent(Type type) { return INTERNAL_CALL_GetComponent(this, type); }
        public Component GetComponent(string type) { return INTERNAL_CALL_GetComponentByName(this, type); }
        public Component[] GetComponents(Type type) { return INTERNAL_CALL_GetComponents(this, type); }
    }

    public partial class Component
    {
        public Component GetComponent(Type type) { return INTERNAL_CALL_GetComponent(this, type); }
        public Component[] GetComponents(Type type) { return INTERNAL_CALL_GetComponents(this, type); }
    }

    public partial class ScriptableObject
    {
        // A new instance of the scriptable-object script of that class name; null when refused.
        public static ScriptableObject CreateInstance(string className) { return INTERNAL_CALL_CreateInstance(className); }

        // Marks the native object as changed.
        public void SetDirty() { INTERNAL_CALL_SetDirty(this); }
    }
}
