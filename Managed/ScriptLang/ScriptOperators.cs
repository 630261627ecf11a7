using System;

namespace TavikScript.Lang
{
    // Operators the language has and the class library lacks, registered with late binding so that
    // dynamically typed values reach them too.
    public static class ScriptOperators
    {
        // A char equals a string of exactly that one character.
        public static bool op_Equality(char c, string text)
        {
            return text.Length == 1 && text[0] == c;
        }

        public static bool op_Equality(string text, char c)
        {
            return op_Equality(c, text);
        }

        public static bool op_Inequality(char c, string text)
        {
            return !op_Equality(c, text);
        }

        public static bool op_Inequality(string text, char c)
        {
            return !op_Equality(c, text);
        }

        // The element count over all dimensions.
        public static int BuiltinArrayLength(System.Array array)
        {
            return array.Length;
        }

        public static int StringLength(string text)
        {
            return text.Length;
        }

        public static bool EnumTruth(Enum value)
        {
            return ((IConvertible)value).ToInt32(null) != 0;
        }
    }
}
