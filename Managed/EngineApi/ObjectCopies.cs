namespace TavikEngine
{
    // Flags that keep an object out of sight or out of saving; the engine stores the low four bits.
    [System.Flags]
    public enum HideFlags
    {
        None = 0,
    }

    public partial class Object
    {
        // A copy of the object (a game object with its whole hierarchy), named with "(Clone)"; references
        // inside the copied objects point at the copies.
        public static Object Instantiate(Object original) { return Internal_CloneSingle(original); }

        // A copy placed at the world position and rotation.
        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation)
        {
            return Internal_InstantiateSingle(original, position, rotation);
        }

        private static Object Internal_CloneSingle(Object data) { return INTERNAL_CALL_Internal_CloneSingle(data); }

        private static Object Internal_InstantiateSingle(Object data, Vector3 pos, Quaternion rot)
        {
            return INTERNAL_CALL_Internal_InstantiateSingle(data, ref pos, ref rot);
        }

        // Keeps the object across level loads; a null or destroyed target is ignored.
        public static void DontDestroyOnLoad(Object target) { INTERNAL_CALL_DontDestroyOnLoad(target); }
    }
}
