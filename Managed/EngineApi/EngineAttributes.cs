using System;

namespace TavikEngine
{
    // The component types a script class needs on its game object; unused slots stay null.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public sealed class RequiredComponentsAttribute : Attribute
    {
        public Type m_Type0;
        public Type m_Type1;
        public Type m_Type2;

        public RequiredComponentsAttribute(Type requiredComponent)
        {
            m_Type0 = requiredComponent;
        }

        public RequiredComponentsAttribute(Type requiredComponent, Type requiredComponent2)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
        }

        public RequiredComponentsAttribute(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
            m_Type2 = requiredComponent3;
        }
    }

    // Marks a script class that only runs in the editor.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class EditorScriptAttribute : Attribute
    {
    }

    // Non-public fields of a class carrying this attribute are stored too (the class itself only,
    // not its base or derived classes).
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SerializePrivateVariables : Attribute
    {
    }

    // A stored field that editing tools do not show; storing is unaffected.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class HideInInspector : Attribute
    {
    }

    // Marks a script method that remote calls may reach; the player opens no connection, so none arrives.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class RPC : Attribute
    {
    }
}
