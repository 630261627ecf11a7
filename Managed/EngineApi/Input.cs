namespace TavikEngine
{
    // Keys, virtual axes and buttons, and the mouse as the engine emulates it from touches. Holds no
    // state: every question goes to the input manager.
    public sealed partial class Input
    {
        // Held down: pressed this frame or still held.
        public static bool GetKey(KeyCode key)
        {
            return GetKeyInt(key);
        }

        public static bool GetKey(string name)
        {
            return GetKeyString(name);
        }

        // Pressed this frame.
        public static bool GetKeyDown(KeyCode key)
        {
            return GetKeyDownInt(key);
        }

        public static bool GetKeyDown(string name)
        {
            return GetKeyDownString(name);
        }

        // Released this frame.
        public static bool GetKeyUp(KeyCode key)
        {
            return GetKeyUpInt(key);
        }

        public static bool GetKeyUp(string name)
        {
            return GetKeyUpString(name);
        }

        private static bool GetKeyInt(KeyCode key)
        {
            return INTERNAL_CALL_GetKeyInt(key);
        }

        private static bool GetKeyString(string name)
        {
            return INTERNAL_CALL_GetKeyString(name);
        }

        private static bool GetKeyDownInt(KeyCode key)
        {
            return INTERNAL_CALL_GetKeyDownInt(key);
        }

        private static bool GetKeyDownString(string name)
        {
            return INTERNAL_CALL_GetKeyDownString(name);
        }

        private static bool GetKeyUpInt(KeyCode key)
        {
            return INTERNAL_CALL_GetKeyUpInt(key);
        }

        private static bool GetKeyUpString(string name)
        {
            return INTERNAL_CALL_GetKeyUpString(name);
        }

        public static float GetAxis(string axisName)
        {
            return INTERNAL_CALL_GetAxis(axisName);
        }

        public static float GetAxisRaw(string axisName)
        {
            return INTERNAL_CALL_GetAxisRaw(axisName);
        }

        public static bool GetButton(string buttonName)
        {
            return INTERNAL_CALL_GetButton(buttonName);
        }

        public static bool GetButtonDown(string buttonName)
        {
            return INTERNAL_CALL_GetButtonDown(buttonName);
        }

        public static bool GetButtonUp(string buttonName)
        {
            return INTERNAL_CALL_GetButtonUp(buttonName);
        }

        public static bool GetMouseButton(int button)
        {
            return INTERNAL_CALL_GetMouseButton(button);
        }

        public static bool GetMouseButtonDown(int button)
        {
            return INTERNAL_CALL_GetMouseButtonDown(button);
        }

        public static bool GetMouseButtonUp(int button)
        {
            return INTERNAL_CALL_GetMouseButtonUp(button);
        }

        public static void ResetInputAxes()
        {
            INTERNAL_CALL_ResetInputAxes();
        }
    }
}
