namespace TavikEngine
{
    // The shapes CreatePrimitive builds.
    public enum PrimitiveType
    {
        Sphere = 0,
        Capsule = 1,
        Cylinder = 2,
        Cube = 3,
        Plane = 4,
    }

    public sealed partial class GameObject : Object
    {
        // A game object with the shape's mesh, collider and renderer.
        public static GameObject CreatePrimitive(PrimitiveType type) { return INTERNAL_CALL_CreatePrimitive(type); }

        public GameObject gameObject
        {
            get { return this; }
        }

        // Children first, deepest first, this game object last. A loop over a list of the transforms on the
        // way down and the next child of each, so that a deep hierarchy cannot exhaust the stack.
        public void SetActiveRecursively(bool state)
        {
            System.Collections.Generic.List<Transform> path = new System.Collections.Generic.List<Transform>();
            System.Collections.Generic.List<int> nextChild = new System.Collections.Generic.List<int>();
            path.Add(transform);
            nextChild.Add(0);
            while (path.Count > 0)
            {
                int last = path.Count - 1;
                Transform node = path[last];
                int child = nextChild[last];
                if (child < node.childCount)
                {
                    nextChild[last] = child + 1;
                    path.Add(node.GetChild(child));
                    nextChild.Add(0);
                }
                else
                {
                    node.gameObject.active = state;
                    path.RemoveAt(last);
                    nextChild.RemoveAt(last);
                }
            }
        }

        public bool CompareTag(string tag) { return INTERNAL_CALL_CompareTag(this, tag); }
        public static GameObject FindWithTag(string tag) { return INTERNAL_CALL_FindGameObjectWithTag(tag); }
        public static GameObject FindGameObjectWithTag(string tag) { return FindWithTag(tag); }
        public static GameObject[] FindGameObjectsWithTag(string tag) { return INTERNAL_CALL_FindGameObjectsWithTag(tag); }

        // The active game object at the name or slash-separated path.
        public static GameObject Find(string name) { return INTERNAL_CALL_Find(name); }

        // Poses this game object's hierarchy as the clip gives it at that time.
        public void SampleAnimation(AnimationClip clip, float time) { INTERNAL_CALL_SampleAnimation(this, clip, time); }
        public void PlayAnimation(AnimationClip animation) { INTERNAL_CALL_PlayAnimation(this, animation); }
        public void StopAnimation() { INTERNAL_CALL_StopAnimation(this); }
    }

    public partial class Component
    {
        public bool CompareTag(string tag) { return INTERNAL_CALL_CompareTag(this, tag); }
    }
}
