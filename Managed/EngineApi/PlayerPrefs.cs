using System;

namespace TavikEngine
{
    // Thrown when the preferences store refuses a write.
    public class PlayerPrefsException : Exception
    {
        public PlayerPrefsException(string error) : base(error)
        {
        }
    }

    // The key-value preferences: ints, floats and strings under string keys, one kind per key.
    public sealed partial class PlayerPrefs
    {
        const string WriteRefused = "Could not store preference value";

        static bool TrySetInt(string key, int value)
        {
            return INTERNAL_CALL_TrySetInt(key, value);
        }

        static bool TrySetFloat(string key, float value)
        {
            return INTERNAL_CALL_TrySetFloat(key, value);
        }

        static bool TrySetSetString(string key, string value)
        {
            return INTERNAL_CALL_TrySetSetString(key, value);
        }

        public static void SetInt(string key, int value)
        {
            if (!TrySetInt(key, value))
                throw new PlayerPrefsException(WriteRefused);
        }

        public static int GetInt(string key, int defaultValue)
        {
            return INTERNAL_CALL_GetInt(key, defaultValue);
        }

        public static int GetInt(string key)
        {
            return INTERNAL_CALL_GetInt(key, 0);
        }

        public static void SetFloat(string key, float value)
        {
            if (!TrySetFloat(key, value))
                throw new PlayerPrefsException(WriteRefused);
        }

        public static float GetFloat(string key, float defaultValue)
        {
            return INTERNAL_CALL_GetFloat(key, defaultValue);
        }

        public static float GetFloat(string key)
        {
            return GetFloat(key, 0.0f);
        }

        public static void SetString(string key, string value)
        {
            if (!TrySetSetString(key, value))
                throw new PlayerPrefsException(WriteRefused);
        }

        public static string GetString(string key, string defaultValue)
        {
            return INTERNAL_CALL_GetString(key, defaultValue);
        }

        public static string GetString(string key)
        {
            return INTERNAL_CALL_GetString(key, "");
        }

        public static bool HasKey(string key)
        {
            return INTERNAL_CALL_HasKey(key);
        }

        public static void DeleteKey(string key)
        {
            INTERNAL_CALL_DeleteKey(key);
        }

        public static void DeleteAll()
        {
            INTERNAL_CALL_DeleteAll();
        }
    }
}
