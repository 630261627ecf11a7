namespace TavikEngine
{
    // The managed side of a native component.
    public partial class Component : Object
    {
    }

    // A component that can be switched on and off.
    public partial class Behaviour : Component
    {
    }

    // Base of every script that is attached to a game object; the engine calls its Awake, OnEnable,
    // Start, Update, FixedUpdate, LateUpdate and OnDisable by name.
    public partial class MonoBehaviour : Behaviour
    {
    }

    // Base of the scripts that live as objects of their own, without a game object.
    public partial class ScriptableObject : Object
    {
    }
}
